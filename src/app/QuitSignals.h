#pragma once

/// The signals a desktop sends a program to end it (SIGTERM at a logout or
/// from `kill`, SIGHUP when its terminal goes, SIGINT from Ctrl+C) close
/// the game as closing its window does: the step in hand is saved, the
/// saved game's journal is folded into the file, and nothing is left
/// beside it. Without this each would end the game at once, its journal
/// left beside the file.
namespace QuitSignals {

/// Installs the handlers; needs the application made. The handler only
/// writes a byte to a pipe the event loop reads, so the game quits between
/// events, never inside a step.
void install();

} // namespace QuitSignals
