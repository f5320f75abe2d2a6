/*
 * Fills three debug pages with controls, in development builds only. The ads and game pages start
 * from the current DataAds and FactoryConfig values and write changes back through the same
 * classes, while the tools page links to other debug pages.
 */
#include <Game/Screens/DebugPages.h>

#if KT_DEVELOPMENT
#include <Engine/DebugPages/BuiltInPages.h>
#include <Engine/DebugPages/LogConsole.h>
#include <Engine/DebugPages/PerformanceMonitor.h>

#include <Game/Config/FactoryConfig.h>
#include <Game/Data/DataAds.h>
#include <Game/Glue/AdsHelper.h>
#include <Game/Glue/AdsPlacement.h>

namespace Game {

using namespace Engine::DebugPages;

void DebugPageAds::Configure() {
    AddSwitch(DataAds::RewardEnabled().Value(), "Reward Enabled",
              [](bool on) { DataAds::RewardEnabled().SetValue(on); });
    AddLabel(kRewardNote);
    // The start-up object follows this record with the kit's removed-ads switch.
    AddSwitch(DataAds::InterEnabled().Value(), "Interstitial Enabled",
              [](bool on) { DataAds::InterEnabled().SetValue(on); });
    AddSwitch(DataAds::BannerEnabled().Value(), "Banner Enabled",
              [](bool on) { DataAds::BannerEnabled().SetValue(on); });
    // The placement is Unset, so a test show is not counted under one of the game's own
    // placements.
    AddButton("Show Interstitial", [] { AdsHelper::ShowInterstitial(AdsPlacement::Unset); });
    // The callback is empty, so finishing this ad runs no reward code.
    AddButton("Show Reward", [] { AdsHelper::ShowRewarded({}, AdsPlacement::Unset); });
    // Straight to the kit, whatever the switches above say.
    AddButton("Show Banner", [] { AdsHelper::ShowBanner(); });
    AddButton("Hide Banner", [] { AdsHelper::HideBanner(); });
}

void DebugPageGame::Configure() {
    AddSlider(FactoryConfig::ControlLookSensity(), 0, 15, "Control Look Sensitive", true, false,
              [](float value) { FactoryConfig::SetControlLookSensity(value); });
}

void DebugPageTools::Configure() {
    // Find runs inside the callback, not while this page is being configured.
    AddPageLink<PerformanceMonitorPage>(PerformanceMonitor::kPackageName, [](PerformanceMonitorPage& page) {
        page.SetMonitor(PerformanceMonitor::Find());
    });
    AddPageLink<LogConsolePage>(LogConsole::kPackageName,
                                [](LogConsolePage& page) { page.SetUp(LogConsole::Find()); });
    AddBuiltInPageLinks(*this);
    // Comes last, once the links above have been added.
    Reload();
}

}  // namespace Game
#endif
