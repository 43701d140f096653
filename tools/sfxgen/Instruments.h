#pragma once

#include "Signal.h"

namespace sfxgen {

// Voices of the music (see Voice in Song.h): frequency in Hz, note held for `seconds`.

// Plucked lead: bright FM attack mellowing into a sine, dying away even while held.
Signal pluck(double freq, double seconds);
// Bell for doublings and slow melodies; rings on regardless of the note length.
Signal chime(double freq, double seconds);
// Round bass with a little bite at the start of each note.
Signal bassNote(double freq, double seconds);
// Short soft chord tone for off-beat stabs.
Signal stab(double freq, double seconds);
// Slow-swelling, slightly detuned pad.
Signal pad(double freq, double seconds);

Signal kick(double freq, double seconds);
Signal closedHat(double freq, double seconds);
Signal wood(double freq, double seconds);

}  // namespace sfxgen
