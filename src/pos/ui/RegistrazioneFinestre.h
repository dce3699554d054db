#pragma once

// Registers the counter-sale windows with the window registry, and the counter sale with the
// movement window.
void RegistraFinestrePos();
