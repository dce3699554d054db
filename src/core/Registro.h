#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// Settings kept by path ("SOFTWARE\\Clients\\Mail", "\\" or "/" between the names) in the
// per-application settings store: the user's (organisation and application "Corvella") or
// the machine's, which the program only reads.
enum class RadiceRegistro { UtenteCorrente, Macchina };

// The error a missing or unsupported value gives.
inline constexpr int ErroreRegistro = 1001;

bool RegEsisteChiave(RadiceRegistro radice, const QString &sottochiave);
// Removes the key with everything under it.
void RegCancellaChiave(RadiceRegistro radice, const QString &sottochiave);
// The value (text, number or bytes); the default when the key is missing. A key that exists
// without the value sets *errore to ErroreRegistro and gives the default.
QVariant RegLeggiValoreDefault(RadiceRegistro radice,
                               const QString &sottochiave,
                               const QString &nome,
                               const QVariant &predefinito = {},
                               int *errore = nullptr);
// The text of a machine value; empty when it cannot be read.
QString RegLeggiHKLM(const QString &sottochiave, const QString &nome);
// Writes a text, a 32-bit number or bytes into the user's store; false for the machine's and
// for any other kind of value (*errore = ErroreRegistro).
bool RegScriviValore(RadiceRegistro radice,
                     const QString &sottochiave,
                     const QString &nome,
                     const QVariant &valore,
                     int *errore = nullptr);
bool RegCancellaValore(RadiceRegistro radice, const QString &sottochiave, const QString &nome);
QStringList RegElencoSottochiavi(RadiceRegistro radice, const QString &sottochiave);
QList<QPair<QString, QVariant>> RegElencoValori(RadiceRegistro radice, const QString &sottochiave);
