#pragma once

#include <QString>

// The installation-wide settings of the general and phone parameters windows, kept in
// Corvella.ini and Phone.ini of the program folder, section "ParametriGenerali".
namespace ParametriGenerali {

QString fileCorvellaIni();
QString filePhoneIni();

// "TransazioniDisabilitaTutte" is 1; a missing key reads "0", an empty one as off.
bool transazioniDisabilitate();
// Writes "1" or "0" and reads the setting again into the session.
[[nodiscard]] bool scriviTransazioniDisabilitate(bool disabilitate);

// "PrefissoCentralino", trimmed; empty when Phone.ini is missing.
QString prefissoCentralino();
[[nodiscard]] bool scriviPrefissoCentralino(const QString &prefisso);

} // namespace ParametriGenerali
