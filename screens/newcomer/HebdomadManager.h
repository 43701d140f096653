#pragma once
// The manager of the newcomer page's seven days, beside its record. No members, for the reason
// HebdomadData gives: the page computes the open days itself.
#include "screens/newcomer/HebdomadData.h"

class HebdomadManager {};
