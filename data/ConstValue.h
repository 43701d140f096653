#pragma once
// The game's constant paths, its settings (addresses the launcher may override), and the
// account state of the run that the backend's replies refresh (never saved).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class ConstValue {
 public:
  static constexpr const char* Path_Config_EntityConfig = "Configs/EntityConfig";
  static constexpr const char* Path_Config_LuanchConfig = "Configs/LuanchConfig";
  static constexpr const char* Path_Config_TextConfig = "Configs/TextConfig";
  static constexpr const char* Path_Config_TaskConfig = "Configs/TaskConfig";
  static constexpr const char* Path_Config_LevelConfig = "Configs/LevelConfig";
  static constexpr const char* Path_Config_ADConfig = "Configs/ADConfig";
  static constexpr const char* Path_Config_ADEventConfig = "Configs/EventConfig";
  static constexpr const char* Http_Interface_RedPacket = "fruit/user/getReward";

  // Settings. The defaults point at the reference backend as scripts/play starts it.
  static inline std::string Host_Http_Server = "http://127.0.0.1:8787/";  // ends in "/"
  static inline std::string Host_Request_IPAddress = "http://127.0.0.1:8787/ip/lookup";
  static inline std::string URL_UserProtocol = "https://redslice.example.com/agreement/user.html";
  static inline std::string URL_PricacyProtocol =
      "https://redslice.example.com/agreement/privacy.html";
  // Take an absolute http(s) address; false (logged, setting unchanged) otherwise. The backend
  // address gets its trailing "/" when it lacks one.
  static bool SetHostHttpServer(std::string url);
  static bool SetHostRequestIPAddress(std::string url);

  // The save file: the persistent data folder + "/PlayerData.json"; filled on first use of the
  // save, after the launcher has chosen the data folder.
  static inline std::string Path_Data_PlayerData;

  // Run-wide account state (from the platform layer and backend replies).
  static inline std::string WeChatAPPID;
  static inline std::string UserName;
  static inline std::string UserHead;
  static inline int64_t UserID = 0;
  static inline std::string Channel;
  static inline int64_t CreateTime = 0;
  static inline int64_t RedPacket = 0;  // 1/10000 yuan
  static inline int64_t Gold = 0;
  static inline int64_t SavingPot_RedPacket = 0;
  static inline int64_t SavingPot_Gold = 0;
  static inline int32_t BubbleRedPacketCount = 0;
  static inline int32_t FruitRedPacketCount = 0;
  static inline bool IsGetRawnessReward = false;
  static inline bool IsGetSavingPot = false;

  // Animation-parameter hashes of the main menu's triggers: the animator's own hash
  // (engine::Animator::StringToHash), so a trigger set by hash is the trigger of that name.
  struct HashID {
    static int StringToHash(std::string_view text);
    static inline const int Spread = StringToHash("Spread");
    static inline const int Shrink = StringToHash("Shrink");
  };
};
