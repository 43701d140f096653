/*
 * A state machine is filled with states that write their calls into a trace held by the machine's
 * context object. A change calls the old state's exit, then its exit event, then the new state's
 * enter and its enter event. A tick calls Action and then Check on whichever state is current at
 * that moment. Tests take the trace after a step and compare it whole, so a missing, extra or
 * misplaced call fails them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/StateMachine.h"
#include "tests/support/Harness.h"

namespace {

// The fixture registers only None and Running; Pause and Missing stay unknown until a test adds
// them.
enum class Phase { None = 0, Running = 1, Pause = 2, Missing = 3 };

// Declared in the namespace of Phase, where argument dependent lookup can find it. The expected
// log texts contain these names.
const char* EnumName(Phase p) {
  switch (p) {
    case Phase::None:
      return "None";
    case Phase::Running:
      return "Running";
    case Phase::Pause:
      return "Pause";
    case Phase::Missing:
      return "Missing";
  }
  return "?";
}

struct Owner {
  std::vector<std::string> trace;
};

using Machine = StateMachine<Phase, Owner>;

// Entries read "name.what", with the other phase added for changes: the one left on enter, the one
// to come on exit.
class Recorder : public StateBase<Phase, Owner> {
 public:
  // toSelf allows a change from the state to itself; blacklist holds the phases from which it may
  // not be entered.
  Recorder(Machine& m, std::string name, bool toSelf, std::initializer_list<Phase> blacklist = {})
      : StateBase(m, toSelf, blacklist), name_(std::move(name)) {}
  void OnEnter(Phase last) override { Log("enter", last); }
  void OnExit(Phase next) override { Log("exit", next); }
  void Action() override {
    Log("action");
    // Runs after the entry is written, so whatever the hook causes appears behind "action" in the
    // trace.
    if (onAction) onAction();
  }
  void Check() override { Log("check"); }
  std::function<void()> onAction;

 private:
  void Log(const std::string& what, Phase p) { Log(what + "(" + EnumName(p) + ")"); }
  void Log(const std::string& what) {
    m_StateMachine.Context().trace.push_back(name_ + "." + what);
  }
  std::string name_;
};

// Member order matters: the machine needs the owner, and Add needs the machine. None is added
// first and therefore becomes the current state.
struct Fixture {
  Owner owner;
  Machine machine{owner};
  Recorder* none = Add(Phase::None, "none", false);
  Recorder* running = Add(Phase::Running, "running", false);

  // Ownership goes to the machine, so the returned pointer is good only while the machine keeps
  // the state.
  Recorder* Add(Phase id, const char* name, bool toSelf,
                std::initializer_list<Phase> blacklist = {}) {
    auto state = std::make_unique<Recorder>(machine, name, toSelf, blacklist);
    Recorder* raw = state.get();
    machine.AddState(id, std::move(state));
    return raw;
  }
  // Returns the trace and leaves it empty, so the next call sees only newer entries.
  std::vector<std::string> Take() { return std::exchange(owner.trace, {}); }
};

TEST(StateMachine, TheFirstStateIsCurrentWithoutEntering) {
  Fixture f;
  EXPECT_EQ(f.machine.CurrentStateID(), Phase::None);
  EXPECT_EQ(f.machine.CurrentState(), f.none);
  EXPECT_TRUE(f.Take().empty());
}

TEST(StateMachine, ChangeExitsThenEntersThenRunsTheCallbacks) {
  Fixture f;
  f.machine.Events().AddExitEvent(
      Phase::None, EventAction<>([&] { f.owner.trace.push_back("event.exit(None)"); }));
  f.machine.Events().AddEnterEvent(
      Phase::Running, EventAction<>([&] { f.owner.trace.push_back("event.enter(Running)"); }));
  // Running already has an enter event, so this one is ignored: "second" appears in neither trace,
  // even after the first event is removed.
  f.machine.Events().AddEnterEvent(Phase::Running,
                                   EventAction<>([&] { f.owner.trace.push_back("second"); }));
  f.machine.ChangeState(Phase::Running);
  EXPECT_EQ(f.Take(), (std::vector<std::string>{"none.exit(Running)", "event.exit(None)",
                                                "running.enter(None)", "event.enter(Running)"}));
  EXPECT_EQ(f.machine.CurrentState(), f.running);
  f.machine.Events().RemoveEnterEvent(Phase::Running);
  f.machine.ChangeState(Phase::None);
  f.machine.ChangeState(Phase::Running);
  EXPECT_EQ(f.Take(), (std::vector<std::string>{"running.exit(None)", "none.enter(Running)",
                                                "none.exit(Running)", "event.exit(None)",
                                                "running.enter(None)"}));
}

TEST(StateMachine, ChangingToTheCurrentStateFollowsItsSelfFlag) {
  Fixture f;
  f.machine.ChangeState(Phase::None);
  EXPECT_TRUE(f.Take().empty()) << "None refuses itself";
  Recorder* pause = f.Add(Phase::Pause, "pause", true);
  f.machine.ChangeState(Phase::Pause);
  // Drops the entries of the change from None to Pause.
  f.Take();
  f.machine.ChangeState(Phase::Pause);
  EXPECT_EQ(f.Take(), (std::vector<std::string>{"pause.exit(Pause)", "pause.enter(Pause)"}));
  EXPECT_EQ(f.machine.CurrentState(), pause);
}

TEST(StateMachine, ABlacklistedOriginIsRefusedSilently) {
  testing_support::LogCapture log;
  Fixture f;
  f.Add(Phase::Pause, "pause", false);
  // Naming a phase twice in the blacklist does no harm.
  Recorder* guarded = f.Add(Phase::Missing, "guarded", false, {Phase::Pause, Phase::Pause});
  (void)guarded;
  f.machine.ChangeState(Phase::Pause);
  f.Take();
  f.machine.ChangeState(Phase::Missing);
  EXPECT_TRUE(f.Take().empty());
  EXPECT_EQ(f.machine.CurrentStateID(), Phase::Pause);
  EXPECT_TRUE(log.Lines().empty());
  // The refusal depends on the current state alone: going by way of None makes the same target
  // reachable.
  f.machine.ChangeState(Phase::None);
  f.machine.ChangeState(Phase::Missing);
  EXPECT_EQ(f.machine.CurrentStateID(), Phase::Missing) << "other origins may enter";
}

TEST(StateMachine, UnknownIdsAndDuplicatesAreLoggedByName) {
  testing_support::LogCapture log;
  Fixture f;
  f.machine.ChangeState(Phase::Pause);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "状态ID:Pause不存在！"));
  // A change to an unknown id leaves the current state as it was.
  EXPECT_EQ(f.machine.CurrentStateID(), Phase::None);
  // The id is taken, so the newcomer is turned away and the pointer returned by Add must not be
  // used.
  f.Add(Phase::Running, "impostor", true);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "状态ID:Running已经存在，不能重复添加"));
  f.machine.ChangeState(Phase::Running);
  EXPECT_EQ(f.machine.CurrentState(), f.running) << "the first state stays";
  f.machine.RemoveState(Phase::Pause);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "状态ID:Pause不存在，不需要移除"));
}

// Removal takes the state out of the table but not out of use: it stays current and keeps ticking
// until a change leaves it.
TEST(StateMachine, RemovingTheCurrentStateKeepsItRunning) {
  Fixture f;
  f.machine.ChangeState(Phase::Running);
  f.Take();
  f.machine.RemoveState(Phase::Running);
  f.machine.Tick();
  EXPECT_EQ(f.Take(), (std::vector<std::string>{"running.action", "running.check"}));
}

TEST(StateMachine, CheckRunsOnTheStateActionChangedTo) {
  Fixture f;
  f.none->onAction = [&] {
    f.machine.RemoveState(Phase::None);  // the leaving state outlives its own Action
    f.machine.ChangeState(Phase::Running);
  };
  f.machine.Tick();
  // Check is called on the new state, so there is no "none.check"; "running.action" has to wait
  // for the next tick.
  EXPECT_EQ(f.Take(), (std::vector<std::string>{"none.action", "none.exit(Running)",
                                                "running.enter(None)", "running.check"}));
}

enum class Unnamed { A = 0, B = 7 };
// Action and Check are left to the defaults of the base class.
struct UnnamedState : StateBase<Unnamed, Owner> {
  using StateBase::StateBase;
  void OnEnter(Unnamed) override {}
  void OnExit(Unnamed) override {}
};

TEST(StateMachine, IdsWithoutNamesAreLoggedByNumber) {
  testing_support::LogCapture log;
  Owner owner;
  StateMachine<Unnamed, Owner> machine(owner);
  machine.AddState(Unnamed::A, std::make_unique<UnnamedState>(machine, false));
  // B was never added, and with no EnumName for this enum the message falls back to its value, 7.
  machine.ChangeState(Unnamed::B);
  EXPECT_TRUE(log.Contains("状态ID:7不存在！"));
}

}  // namespace
