#pragma once

#include <functional>

class frmMovimentiMagazzino;

// The movement window's label tool, given at start by the folder that builds the labels; without
// it the tool only beeps.
void RegistraEtichetteMovimento(std::function<void(frmMovimentiMagazzino &)> apri);
const std::function<void(frmMovimentiMagazzino &)> &EtichetteMovimento();
