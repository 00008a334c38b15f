#pragma once
// The service SDK's enumerations. Only ShowType is used by the game: it is the
// integer kind (`id`, `adsId`) of the interstitial operations.
namespace BriskoTeam::Sdk::Services::Interfaces {

class AdEnums {
public:
    enum class OS { NONE = 0, ANDROID = 1, IOS = 2 };
    enum class AdLogStatus { VIEW_ONLY = 1, CLICK = 2 };
    enum class Orientation { UNKNOWN = 0, PORTRAIT = 1, LANDSCAPE = 2 };
    enum class ShowType { NO_AD = 0, INTERSTITIAL = 1, VIDEO_REWARD = 2, BANNER = 3 };
    enum class ImageType { MORE_GAME_BACKGROUND = 0, MORE_GAME_ICON = 1, POPUP = 2, BUBBLE = 3 };
    enum class ScreenRatio { UNKNOW = 0, RATIO_169 = 1, RATIO_43 = 2 };
    enum class VideoRewardResponse {
        LOADED = 0,
        FAILED_TO_LOAD = 1,
        OPENING = 2,
        STARTED = 3,
        REWARDED = 4,
        CLOSED = 5,
        LEAVING_APP = 6
    };
    enum class BannerResponse { LOADED = 0, FAILED_TO_LOAD = 1, OPENING = 2, CLOSED = 3, LEAVING_APP = 4 };
};

/// The kinds of service the registry knows.
enum class ServiceType {
    SDK_MANAGER = 0,
    ADVERTISEMENT = 1,
    BUBBLE_ADVERTISEMENT = 2,
    MORE_GAME = 3,
    AUTHENTICATION = 4,
    LEADERBOARD = 5,
    REMOTE_DATA = 7,
    PLAYER_DATA = 8,
    TRACKING = 9,
    LOCATION = 10,
};

} // namespace BriskoTeam::Sdk::Services::Interfaces
