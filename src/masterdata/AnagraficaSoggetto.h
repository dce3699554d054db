#pragma once

#include "controls/AnagraficaBase.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The registries of parties (customers, suppliers, agents): a six-digit code, the rows of the
// tables the party's codes point to, and the checks every party passes before saving.
class AnagraficaSoggetto : public AnagraficaBase
{
public:
    using AnagraficaBase::AnagraficaBase;

    // The last code in key order, "000000" when the table is empty.
    QString ultimoCodice();
    // The code after `ultimo`, six digits.
    static QString codiceSeguente(const QString &ultimo);

    // The row of another table by its key (nullopt when missing or on a failed read).
    std::optional<QVariantMap> riga(const QString &tabella,
                                    const QStringList &colonneChiave,
                                    const QVariantList &chiave);
    // One column of that row, trimmed; nullopt when the row is missing.
    std::optional<QString> descrizione(const QString &tabella,
                                       const QString &colonna,
                                       const QStringList &colonneChiave,
                                       const QVariantList &chiave);

protected:
    // The first checks of every party, one message at a time (other parties' messages come
    // without the beep).
    enum class Primo { Nessuno, Codice, RagioneSociale, Nazione };
    Primo verificaPrimi(const QString &codice,
                        const QString &ragioneSociale,
                        const QString &nazione,
                        const QString &titolo,
                        bool beep = true);
    // The VAT number and tax code of an Italian party; the user may keep a wrong one.
    enum class Identita { Valida, PartitaIva, CodiceFiscale };
    Identita verificaIdentita(const QString &partitaIva, const QString &codiceFiscale, const QString &titolo);
    // Beep and the message.
    static void obbligatorio(const QString &testo, const QString &titolo, bool beep = true);
    // True when the user wants to correct the value the message names.
    static bool correggere(const QString &testo, const QString &titolo);
};
