// The installation settings that Globals exposes under their game names.

#include "presentation/Globals.h"

#include "platform/services/Settings.h"

namespace horde {

std::string Globals::API_KEY() { return Settings::Shared().ApiKey(); }
std::string Globals::SECRET_KEY() { return Settings::Shared().SecretKey(); }
std::string Globals::GITHUB_PROFILE_URL() { return Settings::Shared().GithubProfileUrl(); }
std::string Globals::CV_URL() { return Settings::Shared().CvUrl(); }

}  // namespace horde
