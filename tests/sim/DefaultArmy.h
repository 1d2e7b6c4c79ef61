#pragma once
// The game's default army (assets/armies), the army the seeded test matches play.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "armies/ArmyFile.h"
#include "platform/services/AssetsFolder.h"
#include "sim/MatchRunner.h"

namespace horde {

inline std::vector<ArmyEntry> DefaultArmy() {
  std::vector<ArmyEntry> army;
  std::string error;
  const std::string path = AssetsFolder::Find() + "/" + ArmyFile::DEFAULT_ARMY;
  std::string text;
  EXPECT_TRUE(ArmyFile::ReadText(path, text, error)) << error;
  EXPECT_TRUE(ArmyFile::Parse(text, army, error)) << error;
  return army;
}

}  // namespace horde
