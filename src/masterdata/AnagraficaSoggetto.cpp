/*
 * Reads the last code, looks up rows of other tables by key, and runs the checks shared by the
 * registries of parties. The lookups rest on riga, which turns a record into a map, while
 * descrizione picks one column out of that map. The checks show their own message and return the
 * first field that needs attention, so a derived class only has to translate the result into its
 * own field names. A missing mandatory field stops the check, but a wrong tax number stops it only
 * if the user chooses to correct it.
 */
#include "masterdata/AnagraficaSoggetto.h"

#include "controls/ConversioniCampi.h"
#include "core/Avvisi.h"
#include "core/ControlliCodici.h"
#include "core/Formattazione.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/Schema.h"

#include <QSqlRecord>

QString AnagraficaSoggetto::ultimoCodice()
{
    // An absent or blank last code becomes "000000", which codiceSeguente turns into "000001" for
    // the first row.
    const auto u = ultimo();
    return u && !u->trimmed().isEmpty() ? u->trimmed() : QStringLiteral("000000");
}

QString AnagraficaSoggetto::codiceSeguente(const QString &ultimo)
{
    return FormattaMaschera(NumNullToZero(ultimo) + 1, QStringLiteral("000000"));
}

std::optional<QVariantMap> AnagraficaSoggetto::riga(const QString &tabella,
                                                    const QStringList &colonneChiave,
                                                    const QVariantList &chiave)
{
    // The placeholders are positional: the values in chiave must come in the same order as
    // colonneChiave.
    QStringList dove;
    for (const QString &c : colonneChiave)
        dove << DialettoSql::id(c) + QStringLiteral(" = ?");
    Query qy(db());
    if (!qy.esegui(QStringLiteral("SELECT * FROM %1 WHERE %2")
                       .arg(DialettoSql::id(tabella), dove.join(QStringLiteral(" AND "))),
                   chiave)
        || !qy.next())
        return std::nullopt;
    QVariantMap r;
    const QSqlRecord rec = qy.qt().record();
    // The map's keys are the names that nomeDichiarato gives for the fields, which may differ from
    // those the driver reports.
    for (int i = 0; i < rec.count(); ++i)
        r.insert(Schema::programma().nomeDichiarato(rec.fieldName(i)), qy.valore(i));
    return r;
}

std::optional<QString> AnagraficaSoggetto::descrizione(const QString &tabella,
                                                       const QString &colonna,
                                                       const QStringList &colonneChiave,
                                                       const QVariantList &chiave)
{
    const auto r = riga(tabella, colonneChiave, chiave);
    if (!r)
        return std::nullopt;
    // Pieces spell some columns with other capitals ("Descrizione"/"descrizione").
    for (auto it = r->cbegin(); it != r->cend(); ++it)
        if (it.key().compare(colonna, Qt::CaseInsensitive) == 0)
            return it.value().toString().trimmed();
    // The row exists but has no such column: the result is an empty text, distinct from the
    // nullopt of a missing row.
    return QString();
}

void AnagraficaSoggetto::obbligatorio(const QString &testo, const QString &titolo, bool beep)
{
    if (beep)
        avvisi().beep();
    mostraAvviso(testo, titolo);
}

bool AnagraficaSoggetto::correggere(const QString &testo, const QString &titolo)
{
    avvisi().beep();
    // Answering Si sends the caller back to the field; any other answer keeps the value as typed.
    return avvisi().domanda(testo + QStringLiteral("\rVuoi correggere ?"),
                            titolo,
                            Avvisi::Pulsanti::SiNo,
                            Avvisi::Icona::Domanda,
                            Avvisi::Risposta::Si)
           == Avvisi::Risposta::Si;
}

AnagraficaSoggetto::Primo AnagraficaSoggetto::verificaPrimi(
    const QString &codice, const QString &ragioneSociale, const QString &nazione, const QString &titolo, bool beep)
{
    if (codice.trimmed().isEmpty()) {
        obbligatorio(QStringLiteral("Il codice e' un campo obbligatorio."), titolo, beep);
        return Primo::Codice;
    }
    if (ragioneSociale.trimmed().isEmpty()) {
        obbligatorio(QStringLiteral("La ragione sociale e' un campo obbligatorio."), titolo, beep);
        return Primo::RagioneSociale;
    }
    if (nazione.trimmed().isEmpty()) {
        obbligatorio(QStringLiteral("La nazione e' un campo obbligatorio."), titolo, beep);
        return Primo::Nazione;
    }
    return Primo::Nessuno;
}

AnagraficaSoggetto::Identita AnagraficaSoggetto::verificaIdentita(const QString &partitaIva,
                                                                  const QString &codiceFiscale,
                                                                  const QString &titolo)
{
    // The question is asked only when the check fails. If the user keeps the wrong number, control
    // goes on to the tax code, so one call can ask twice.
    if (!VerificaPartitaIva(partitaIva.trimmed()) && correggere(QStringLiteral("Partita IVA errata."), titolo))
        return Identita::PartitaIva;
    const QString cf = codiceFiscale.trimmed();
    if (cf.isEmpty())
        return Identita::Valida;
    // Eleven characters: a firm's tax code, which is a VAT number.
    if (cf.size() == 11) {
        // The length picks the rule: 11 characters go through the VAT check, while 16, or any
        // other length, go to VerificaCodiceFiscale below.
        if (!VerificaPartitaIva(cf) && correggere(QStringLiteral("Codice Fiscale/Partita IVA errato."), titolo))
            return Identita::CodiceFiscale;
    } else if (!VerificaCodiceFiscale(cf) && correggere(QStringLiteral("Codice fiscale errato."), titolo)) {
        return Identita::CodiceFiscale;
    }
    return Identita::Valida;
}
