#pragma once
// The real room links of the programs: the room client over the network, and the room service
// embedded in the game's own process when the settings say "embedded".

namespace horde {

class NetworkRooms {
 public:
  /// Makes RoomLinks::Open reach services over the network, starting the embedded service on
  /// first use where a target asks for it. Call once at program start.
  static void Install();
};

}  // namespace horde
