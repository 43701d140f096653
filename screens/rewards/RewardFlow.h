#pragma once
// Joins the slicing game and the panels' jumps to the rewards economy: a cut red packet's
// offer, the icons that fly from a cut to the red-packet counter, and the panels' jump to a
// rewarded video. Also brings up the ad manager, whose reward handlers must listen before
// the first grant can arrive. The launcher calls it once at start-up.
void InstallRewardFlow();
