// How a client proves, when it connects, that it holds the installation's application key and
// secret key without sending either: a key id derived from the application key, and an
// HMAC-SHA256 made with the secret key over the key, the user name, a timestamp and a nonce.
// Used by the service to check a connect and by every client to make one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace horde::rooms {

class ConnectSignature {
 public:
  /// True for a key in its settings form: exactly 64 hexadecimal characters.
  static bool IsKeyText(std::string_view key);

  /// The public identifier of an application key (64 lower-case hex characters); it names
  /// the key on the wire and in logs without revealing it.
  static std::string KeyId(std::string_view appKey);

  /// The signature of a connect (64 lower-case hex characters). Both keys in settings form.
  static std::string Sign(std::string_view appKey, std::string_view secretKey, std::string_view user,
                          std::int64_t timestamp, std::string_view nonce);

  /// Compares two signatures in time independent of where they differ.
  static bool Equal(std::string_view a, std::string_view b);

  /// SHA-256 of the text as 64 lower-case hex characters: what is kept of a secret that must
  /// only be recognised again (a resume token), never shown.
  static std::string Digest(std::string_view text);

  /// Random lower-case hex text of the given number of bytes (nonces, fresh keys).
  static std::string RandomHex(std::size_t bytes);
};

}  // namespace horde::rooms
