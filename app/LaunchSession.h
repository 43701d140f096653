#pragma once
// The launcher's part in recording and replaying a session: what a session file carries of
// this game beside the engine's events (the save as it was at the start, the backend's
// address, the first page) and the game-state checksum compared every second.
#include <cstdint>
#include <string>

#include "app/LaunchOptions.h"
#include "engine/session/SessionTape.h"

// The header of a recording that starts now on the data folder already chosen.
engine::session::SessionHeader RecordingHeader(const LaunchOptions& options, uint64_t seed);
// The data folder a replay runs in: --data-dir, which must not hold any file the session
// brings, or else a fresh temporary folder. False with the reason when it cannot be used.
bool ChooseReplayFolder(const engine::session::SessionTape& tape, LaunchOptions& options,
                        std::string& error);
// Puts the process where the recording started: time zone, seed, backend address, the
// session's files in the (locked) data folder, the first page. False with the reason.
bool ApplyReplayHeader(const engine::session::SessionHeader& header, LaunchOptions& options,
                       std::string& error);
// A digest of what a divergence would change: the save record, the counters the panels show,
// the game's state, the level, how many things fly, and the scaled clock (not the scene's size: the
// native layer a recording has and a replay lacks keeps objects of its own).
uint64_t GameStateChecksum();
