#pragma once

// Pauses the calling thread for at least the given time and not much longer: it sleeps for most
// of the time and spins on the high-resolution clock for the rest, because a plain millisecond
// sleep overshoots by about a tenth here and would stretch every paced transfer.
void precisePause(double milliseconds);
