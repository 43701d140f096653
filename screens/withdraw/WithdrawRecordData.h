#pragma once
// A component on the withdraw record panel's template that marks where the record list's data
// lives. It holds and runs nothing: the rows carry their own records.
#include "engine/scene/Component.h"

class WithdrawRecordData : public engine::Component {};
