/*
 * Looks up banks, destinations, agents, groups, zones and accounting codes by key, and writes
 * customer bank rows. Customer bank reads all pass through bancaCliente, which knows the two ways
 * a bank's own row can be keyed, and ScriviBancaCliente applies the same rule so that it updates
 * the row those reads find. Company bank reads share the key built by kb. Whether codes are
 * trimmed differs from function to function, so check the callee before passing raw input.
 * Multi-column reads pick values by position in the requested list.
 */
#include "core/ricerche/RicercheBanche.h"

#include "core/Avvisi.h"
#include "core/ricerche/Lettori.h"
#include "core/ricerche/ScritturaChiave.h"

namespace {

const QString BancheClienti = QStringLiteral("Banche Clienti");
const QString BancheAzienda = QStringLiteral("Banche Azienda");
const QString Destinazioni = QStringLiteral("Destinazioni");
const QString Agenti = QStringLiteral("Anagrafica Agenti");
const QString Gruppi = QStringLiteral("Gruppi cli/for");
// One space, the agency code of a bank's own row; it is not the same key as empty text.
const QString Blank = QStringLiteral(" ");

// The bank's own row is keyed " "; a row saved with an empty agency is the same row.
std::optional<RigaLetta> bancaCliente(DatabaseAzienda &db,
                                      const QString &banca,
                                      const QString &agenzia,
                                      const QStringList &colonne)
{
    // The test trims, so "", " " and "   " all select the bank's own row. The " " key is tried
    // first and wins if both rows exist; the empty key is sought only when that fails.
    if (agenzia.trimmed().isEmpty()) {
        if (auto r = RicercaChiave::leggi(db, BancheClienti, {banca, Blank}, colonne))
            return r;
        return RicercaChiave::leggi(db, BancheClienti, {banca, QString()}, colonne);
    }
    // A real agency code is sought exactly as received, so any trimming is up to the caller.
    return RicercaChiave::leggi(db, BancheClienti, {banca, agenzia}, colonne);
}

// Changes the caller's variable, and only when it has no characters at all: "" becomes " ", while
// "   " stays as it is and is recognised as blank later by bancaCliente.
void blankSeVuota(QString &s)
{
    if (s.isEmpty())
        s = Blank;
}

// Key for the company banks, both parts trimmed. There is no second attempt as in bancaCliente: a
// blank agency is passed on as empty text.
QVariantList kb(const QString &banca, const QString &agenzia)
{
    return {banca.trimmed(), agenzia.trimmed()};
}
QString tAz(DatabaseAzienda &db, const QString &b, const QString &a, const QString &c)
{
    return Lettore::T(db, BancheAzienda, kb(b, a), c);
}
QString vAz(DatabaseAzienda &db, const QString &b, const QString &a, const QString &c)
{
    return Lettore::VT(db, BancheAzienda, kb(b, a), c);
}

} // namespace

// The empty column list is enough because only the presence of the row matters. The agency is
// passed on untrimmed, unlike the bank code.
bool EsisteBancaCliente(DatabaseAzienda &db, const QString &banca, QString &agenzia)
{
    blankSeVuota(agenzia);
    return bancaCliente(db, banca.trimmed(), agenzia, {}).has_value();
}

QString GetDescrizioneBancaCliente(DatabaseAzienda &db, const QString &banca, QString &agenzia)
{
    blankSeVuota(agenzia);
    // A blank agency is kept as it is and any other is trimmed, so " 01 " is sought as "01". The
    // caller's variable is not trimmed; it changes only if it was empty.
    const auto r = bancaCliente(db,
                                banca.trimmed(),
                                agenzia.trimmed().isEmpty() ? agenzia : agenzia.trimmed(),
                                {QStringLiteral("descrizione")});
    return r ? r->T(0) : QString();
}

// Trimming may turn " " into "", which does no harm because bancaCliente treats both as the bank's
// own row.
QString GetBICBancaCliente(DatabaseAzienda &db, const QString &banca, const QString &agenzia)
{
    const auto r = bancaCliente(db, banca.trimmed(), agenzia.trimmed(), {QStringLiteral("Codice BIC")});
    return r ? r->T(0) : QString();
}

bool GetDatiBancaCliente(DatabaseAzienda &db, const QString &banca, const QString &agenzia, DatiBancaCliente &d)
{
    const auto r = bancaCliente(db,
                                banca.trimmed(),
                                agenzia.trimmed(),
                                {QStringLiteral("descrizione"),
                                 QStringLiteral("Codice ABI"),
                                 QStringLiteral("Codice CAB"),
                                 QStringLiteral("Codice BIC"),
                                 QStringLiteral("Libero 1"),
                                 QStringLiteral("Libero 2")});
    // Cleared before the row test, so a false return never leaves the data of a previously read
    // bank.
    d = DatiBancaCliente();
    if (!r)
        return false;
    // Filled by position: the order must match both the column list above and the field order in
    // DatiBancaCliente. All six are texts, so reordering the fields would mix them up without a
    // compile error.
    d = {r->T(0), r->T(1), r->T(2), r->T(3), r->T(4), r->T(5)};
    return true;
}

// Both codes are used untrimmed here, so they must be passed as stored. abi and cab are
// overwritten even when nothing is found.
bool GetABICABBancaCliente(DatabaseAzienda &db, const QString &banca, const QString &agenzia, QString &abi, QString &cab)
{
    const auto r = bancaCliente(db, banca, agenzia, {QStringLiteral("Codice ABI"), QStringLiteral("Codice CAB")});
    abi = r ? r->T(0) : QString();
    cab = r ? r->T(1) : QString();
    return r.has_value();
}

void GetBancaClienteDaABICAB(
    DatabaseAzienda &db, const QString &banca, const QString &agenzia, QString &abi, QString &cab)
{
    const auto r = bancaCliente(db, banca, agenzia, {QStringLiteral("Codice ABI"), QStringLiteral("Codice CAB")});
    // For a found row, "00000" is given as the default for each code, so the caller can tell it
    // from the empty texts that a missing bank leaves.
    if (r) {
        abi = r->T(0, QStringLiteral("00000"));
        cab = r->T(1, QStringLiteral("00000"));
        return;
    }
    // The wait cursor is switched off before the message, and it is not switched back on here; a
    // caller that goes on working must do that itself.
    avvisi().cursoreAttesa(false);
    // No row can also mean that the read failed. The warning is shown only when the database
    // reports no error, so a failed read is not announced as a deleted bank.
    if (!banca.isEmpty() && !db.ultimoErrore().presente()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Attenzione è stata cancellata dall'archivio banche cliente la banca ") + banca
                         + QLatin1Char('/') + agenzia + QLatin1Char('.'),
                     QStringLiteral("Ricerca Abi/Cab"));
    }
    // Reached in every case without a row, warned or not, so old codes never stay in the caller's
    // variables.
    abi.clear();
    cab.clear();
}

// Separates the key used to find the row from the values written into it. An empty agency leaves "
// " in the caller's variable, whatever the outcome of the write. The result is that of
// ScritturaChiave::scrivi and must be looked at.
bool ScriviBancaCliente(DatabaseAzienda &db,
                        const QString &banca,
                        QString &agenzia,
                        const QString &descrizione,
                        const QString &abi,
                        const QString &cab,
                        const QString &bic,
                        const QString &libero1,
                        const QString &libero2,
                        qint32 hWnd)
{
    blankSeVuota(agenzia);
    // The code is stored as it is sought (trimmed), so that the next seek finds this row.
    const QString b = banca.trimmed();
    // Inside this function kb is the column name and hides the key-building function of the same
    // name.
    const QString kb = QStringLiteral("Codice banca"), ka = QStringLiteral("Codice Agenzia");
    QString chiaveAgenzia = agenzia;
    // Picks the key of a row already saved with an empty agency, but only if no " " row exists,
    // the same preference as in bancaCliente. For example, with only {"BANCA1", ""} in the table,
    // the search key is "" while the value list below still carries " ". Without this step the
    // existing row would be missed and a second one for the same bank could be added.
    if (agenzia.trimmed().isEmpty() && !RicercaChiave::esiste(db, BancheClienti, {b, Blank})
        && RicercaChiave::esiste(db, BancheClienti, {b, QString()}))
        chiaveAgenzia.clear();
    // The first two lists are the search key, column names and values in the same order; the pairs
    // after them are the contents to write, key columns included.
    return ScritturaChiave::scrivi(db,
                                   BancheClienti,
                                   {kb, ka},
                                   {b, chiaveAgenzia},
                                   {{kb, b},
                                    {ka, agenzia},
                                    {QStringLiteral("descrizione"), descrizione},
                                    {QStringLiteral("Codice ABI"), abi},
                                    {QStringLiteral("Codice CAB"), cab},
                                    {QStringLiteral("Codice BIC"), bic},
                                    {QStringLiteral("Libero 1"), libero1},
                                    {QStringLiteral("Libero 2"), libero2}},
                                   hWnd);
}

QString GetDescrizioneBancaAzienda(DatabaseAzienda &db, const QString &b, const QString &a)
{
    return tAz(db, b, a, QStringLiteral("descrizione"));
}
QString GetABIBancaAzienda(DatabaseAzienda &db, const QString &b, const QString &a)
{
    return tAz(db, b, a, QStringLiteral("Codice ABI"));
}
QString GetCABBancaAzienda(DatabaseAzienda &db, const QString &b, const QString &a)
{
    return tAz(db, b, a, QStringLiteral("Codice CAB"));
}
QString GetBICBancaAzienda(DatabaseAzienda &db, const QString &b, const QString &a)
{
    return vAz(db, b, a, QStringLiteral("Codice BIC"));
}
QString GetLocalitaBancaAzienda(DatabaseAzienda &db, const QString &b, const QString &a)
{
    return vAz(db, b, a, QStringLiteral("Località"));
}

// Joins the two columns with a space, which is there for any found row: if both are empty the
// result is " ", and only a missing row gives empty text. Trim before testing for emptiness.
QString GetIBANBancaAzienda(DatabaseAzienda &db, const QString &b, const QString &a)
{
    const auto r = RicercaChiave::leggi(db, BancheAzienda, kb(b, a), {QStringLiteral("IBAN"), QStringLiteral("BBAN")});
    return r ? r->VT(0) + QLatin1Char(' ') + r->VT(1) : QString();
}

// All four outputs are set in both cases, to empty texts and 0 without a row. The date is handed
// over as text, not as a date value.
bool GetDatiAutorizzazioneBancaAzienda(DatabaseAzienda &db,
                                       const QString &b,
                                       const QString &a,
                                       QString &intendenza,
                                       QString &numero,
                                       QString &data,
                                       double &plafond)
{
    const auto r = RicercaChiave::leggi(db,
                                        BancheAzienda,
                                        kb(b, a),
                                        {QStringLiteral("Intendenza"),
                                         QStringLiteral("Numero autorizzazione"),
                                         QStringLiteral("Data autorizzazione"),
                                         QStringLiteral("plafond")});
    intendenza = r ? r->T(0) : QString();
    numero = r ? r->T(1) : QString();
    data = r ? r->VT(2) : QString();
    plafond = r ? r->N(3) : 0;
    return r.has_value();
}

// Passes only type and code, while the readers below add the destination code as a third key part,
// so true does not confirm one particular destination.
bool EsisteDestinazione(DatabaseAzienda &db, const QString &tipo, const QString &codice)
{
    return RicercaChiave::esiste(db, Destinazioni, {tipo.trimmed(), codice.trimmed()});
}

QString GetDescrizioneDestinazione(DatabaseAzienda &db, const QString &tipo, const QString &codice, const QString &dest)
{
    return Lettore::VT(db, Destinazioni, {tipo, codice, dest}, QStringLiteral("Descrizione destinazione"));
}

// Returns nothing, so a missing destination and one whose columns are all empty look alike: the
// structure is cleared in either case.
void GetDatiDestinazione(
    DatabaseAzienda &db, const QString &tipo, const QString &codice, const QString &dest, DatiDestinazione &d)
{
    const auto r = RicercaChiave::leggi(db,
                                        Destinazioni,
                                        {tipo.trimmed(), codice.trimmed(), dest.trimmed()},
                                        {QStringLiteral("Descrizione destinazione"),
                                         QStringLiteral("Indirizzo"),
                                         QStringLiteral("Località"),
                                         QStringLiteral("Cap"),
                                         QStringLiteral("Provincia"),
                                         QStringLiteral("Partita Iva"),
                                         QStringLiteral("Codice Fiscale"),
                                         QStringLiteral("Codice Nazione"),
                                         QStringLiteral("Codice EDI")});
    d = DatiDestinazione();
    // Nine values by position, in the order of the fields of DatiDestinazione. Some use T and
    // others VT, so keep the reader with its column when moving one.
    if (r)
        d = {r->VT(0), r->VT(1), r->T(2), r->VT(3), r->T(4), r->T(5), r->T(6), r->T(7), r->VT(8)};
}

bool EsisteAgente(DatabaseAzienda &db, const QString &c)
{
    return RicercaChiave::esiste(db, Agenti, {c.trimmed()});
}
QString GetRagioneSocialeAgente(DatabaseAzienda &db, const QString &c)
{
    return Lettore::T(db, Agenti, {c.trimmed()}, QStringLiteral("Ragione Sociale"));
}
QString GetDescrizioneGruppoCliFor(DatabaseAzienda &db, const QString &c)
{
    return Lettore::T(db, Gruppi, {c.trimmed()}, QStringLiteral("Descrizione gruppo"));
}
QString GetDescrizioneGruppoCliForBis(DatabaseAzienda &db, const QString &c)
{
    return GetDescrizioneGruppoCliFor(db, c);
}

// Only the zone is trimmed. The sub-zone has been through blankSeVuota and forms part of the key
// as it stands, spaces included.
bool EsisteZonaSottozona(DatabaseAzienda &db, const QString &zona, QString &sottozona)
{
    blankSeVuota(sottozona);
    return RicercaChiave::esiste(db, QStringLiteral("Zone Sottozone"), {zona.trimmed(), sottozona});
}

// The code is used as passed, while EsisteCausaleCollegamento trims its own; trim here only after
// checking how the codes are stored.
bool EsisteContropartita(DatabaseAzienda &db, const QString &c)
{
    return RicercaChiave::esiste(db, QStringLiteral("Contropartite"), {c});
}
bool EsisteCausaleCollegamento(DatabaseAzienda &db, const QString &c)
{
    return RicercaChiave::esiste(db, QStringLiteral("Causali Contabili Collegamento"), {c.trimmed()});
}

QString GetDescrizioneCausaleCollegamentoSenzaAvviso(DatabaseAzienda &db, const QString &c)
{
    return Lettore::VT(db,
                       QStringLiteral("Causali Contabili Collegamento"),
                       {c.trimmed()},
                       QStringLiteral("descrizione"));
}

// Decides from the register type of the accounting reason, read as text.
bool IsCausaleContabileIvaDifferita(DatabaseAzienda &db, const QString &c)
{
    const QString t = Lettore::T(db,
                                 QStringLiteral("Causali Contabili"),
                                 {c.trimmed()},
                                 QStringLiteral("TipoRegistroIva"));
    // The comparison is on exact text: "7" and "9" give true, while "07", an empty text or any
    // other value gives false.
    return t == QLatin1String("7") || t == QLatin1String("9");
}
