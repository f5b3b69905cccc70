// Silences the error stream for a short scope: while a StderrSilenced lives,
// whatever anything in the process writes to file descriptor 2 is dropped.
// For the few library calls that print their own diagnostics (ALSA when no
// sound device works, libmpg123 on a damaged MP3) where the game reports the
// failure itself, in one line, once the scope has ended. Main thread only.
#pragma once

class StderrSilenced {
 public:
  StderrSilenced();
  ~StderrSilenced();
  StderrSilenced(const StderrSilenced&) = delete;
  StderrSilenced& operator=(const StderrSilenced&) = delete;

 private:
  int saved_ = -1;  // the real error stream while silenced; -1 if it could not be silenced
};
