#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// What the map and telephone buttons beside an address or a telephone field open or dial.
namespace Contatti {

// The map service's page with its fixed query, to which the commands add their keys.
QString paginaMappe();
// The address on the map ("&q=" and the composed address).
QString urlMappa(const QString &indirizzoComposto);
// The route from `da` to `a` (both composed); one of them alone shows it on the map; the
// empty text when both are empty.
QString GetStringGoogleMapPercorso(const QString &da, const QString &a);
// The internet telephony link for a number, as typed.
QString linkSkype(const QString &numero);

// The switchboard prefix: key "PrefissoCentralino" of section "ParametriGenerali" of Phone.ini
// in the program folder, trimmed (empty when missing).
QString prefissoCentralino();

// The dialler's steps for the prefix followed by the number: the digits in order, Pausa for a
// comma; every other character (blanks, slashes, points, the plus sign) is skipped.
constexpr int Pausa = -1;
QList<int> passiCombinatore(const QString &prefisso, const QString &numero);

// A digit's tone (the two DTMF frequencies) as a WAV file's content.
QByteArray toneDtmf(int cifra);

// Dials a number through the speakers: each digit plays its tone file of the program folder
// ("0.wav" to "9.wav", written with the DTMF tones when missing) and waits for its end; a
// comma pauses one second. The player and the pause can be replaced (tests).
class CombinatoreTelefonico
{
public:
    CombinatoreTelefonico();

    std::function<bool(const QString &file)> suona;
    std::function<void(int millisecondi)> attendi;

    // False, with the reason in `errore`, when a tone could not be written or played.
    [[nodiscard]] bool componi(const QString &prefisso, const QString &numero);
    QString errore;
};

} // namespace Contatti
