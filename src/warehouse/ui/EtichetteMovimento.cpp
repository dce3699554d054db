/*
 * Holds one replaceable function that opens the labels for a movement window.
 */
#include "warehouse/ui/EtichetteMovimento.h"

namespace {

std::function<void(frmMovimentiMagazzino &)> &etichetteRegistrate()
{
    // Empty until registered, so callers must test it before calling.
    static std::function<void(frmMovimentiMagazzino &)> f;
    return f;
}

} // namespace

void RegistraEtichetteMovimento(std::function<void(frmMovimentiMagazzino &)> apri)
{
    etichetteRegistrate() = std::move(apri);
}

const std::function<void(frmMovimentiMagazzino &)> &EtichetteMovimento()
{
    return etichetteRegistrate();
}
