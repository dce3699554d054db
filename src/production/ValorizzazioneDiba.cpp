/*
 * Runs one valued explosion of a bill, prints its lines and keeps the window's choices. elabora
 * drives clsDistinteBasi through clear, explode and value, in that order, then reads the rows back
 * from the explosion table while the engine object is still alive. The caller hands the resulting
 * lines and total to stampa, which saves them in a second work table through clsDistinteBasiVal
 * and prints from there. The options take no part in either path: they go to and from stored
 * settings, matched by position with two lists of names.
 */
#include "production/ValorizzazioneDiba.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/Impostazioni.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheAzienda.h"
#include "printing/StampaArchivio.h"
#include "production/clsDistinteBasiVal.h"

// Only the leading dots go: "..AB1" gives "AB1", while "..A.1" keeps its inner dot and gives
// "A.1". A string of dots alone gives an empty code.
QString RigaValorizzazione::codice() const
{
    qsizetype i = 0;
    while (i < stringaLivello.size() && stringaLivello.at(i) == QLatin1Char('.'))
        ++i;
    return stringaLivello.mid(i).trimmed();
}

QList<std::pair<QString, QString>> ValorizzazioneDiba::VociListini(DatabaseAzienda &db)
{
    QList<std::pair<QString, QString>> voci;
    Query q(db);
    // A failed read returns the same empty list as a table with no price lists, so the caller
    // cannot tell the two apart from the result.
    if (!q.esegui(QStringLiteral("SELECT \"Numero Listino\" FROM \"Anagrafica Listini\" ORDER BY \"Numero Listino\""),
                  {}))
        return voci;
    while (q.next()) {
        const QString numero = q.valore(0).toString();
        voci.append({QStringLiteral("Prz Listino ") + numero, numero.trimmed()});
    }
    return voci;
}

ValorizzazioneDiba::Risultato ValorizzazioneDiba::elabora(const RichiestaValorizzazione &richiesta)
{
    Risultato r;
    const QString postazione = Sessione::corrente().IdPostazione;
    const QString codice = richiesta.codice.trimmed();
    clsDistinteBasi motore(m_db);
    // Each step runs only if the one before it succeeded, so a failed or cancelled explosion is
    // not valued and its outcome reaches the caller unchanged. The 1 passed to both steps is the
    // bill's number within the run; the query and GetValorePadre below use the same 1 and would
    // find no rows with another.
    r.esito = motore.AzzeraEsplosioneDistinteBasi(postazione);
    if (r.esito.fatto())
        r.esito = motore.EsplosioneDistinta(postazione,
                                            codice,
                                            richiesta.quantita,
                                            richiesta.tipoValorizzazione,
                                            richiesta.tipoScarico,
                                            1,
                                            false,
                                            richiesta.applicaRicarichi);
    // The valuation reads the written rows back from the table and replaces them with valued ones.
    // The valuation and unload kinds are not passed again, because the explosion has already
    // stored them in each row.
    if (r.esito.fatto())
        r.esito = motore.ValorizzazioneDistinta(postazione,
                                                1,
                                                richiesta.costiSemilavorati,
                                                richiesta.usaCostoStandardSeUCA0,
                                                richiesta.schedeLavorazione,
                                                richiesta.applicaRicarichi);
    if (!r.esito.fatto())
        return r;
    Query q(m_db);
    // The left joins keep a row whose item or supplier is missing from its master table, with
    // those fields left empty. The bill's code is compared trimmed, as the explosion writes it,
    // and the order by progressive number puts a semi-finished item right before its components.
    if (!q.esegui(
            QStringLiteral(
                "SELECT e.\"Livello\", e.\"Tipo componente\", e.\"Stringa livello\", a.\"Descrizione Articolo\", "
                "e.\"Unità di Misura\", e.\"Quantità\", e.\"Valore\", e.\"Tipo valorizzazione\", e.\"Tipo scarico\", "
                "a.\"Codice Fornitore 1\", a.\"Codice Articolo Fornitore 1\", e.\"Percentuale ricarico\", "
                "f.\"Ragione Sociale\" FROM (\"Esplosione distinte basi\" e LEFT JOIN \"Anagrafica Articoli\" a "
                "ON e.\"Codice componente\" = a.\"Codice Articolo\") LEFT JOIN \"Anagrafica Fornitori\" f ON "
                "f.\"Codice Cliente\" = a.\"Codice Fornitore 1\" WHERE e.\"ClientName\" = ? AND "
                "e.\"IDEsecuzione\" = ? AND e.\"IDDistinta\" = 1 AND e.\"DistintaPadre\" = ? "
                "ORDER BY e.\"ProgressivoEsplosione\""),
            {postazione, motore.idEsecuzione(), codice})) {
        r.esito = EsitoDistinte::fallito(QStringLiteral("Lettura dell'esplosione: ") + m_db.ultimoErrore().descrizione);
        return r;
    }
    while (q.next()) {
        RigaValorizzazione v;
        v.livello = int(q.valore(0).toLongLong());
        v.tipoComponente = q.valore(1).toString();
        v.stringaLivello = q.valore(2).toString();
        v.descrizione = q.valore(3).toString();
        v.unitaMisura = q.valore(4).toString();
        v.quantita = q.valore(5).toDouble();
        v.valore = q.valore(6).toDouble();
        // Derived from the row's total, so it includes any markup: a value of 12.5 for a quantity
        // of 5 shows 2.5. The test avoids a division by zero.
        v.valoreUnitario = v.quantita != 0 ? v.valore / v.quantita : 0;
        // The valuation also takes a Null kind as "S", so the line shows the kind that was really
        // used.
        v.tipoValorizzazione = q.valore(7).isNull() ? QStringLiteral("S") : q.valore(7).toString();
        v.tipoScarico = q.valore(8).toString();
        const QString fornitore = q.valore(9).toString();
        v.fornitore = fornitore + QLatin1Char(' ') + q.valore(12).toString();
        v.codiceRiordino = q.valore(10).toString();
        v.ricarico = q.valore(11).toDouble();
        r.righe.append(v);
    }
    // The total is the value of the bill's own row, not the sum of the lines: an opened
    // semi-finished line already contains the value of its components, and adding both would count
    // them twice. If this read fails the lines are dropped too, so a caller does not get lines
    // without a total.
    const auto padre = motore.GetValorePadre(postazione, 1, codice);
    if (!padre.fatto()) {
        r.esito = padre.esito;
        r.righe.clear();
        return r;
    }
    r.valore = padre.valore;
    return r;
}

QString ValorizzazioneDiba::descrizioneDistinta(const QString &codice)
{
    QString d = GetDescrizioneArticolo(m_db, codice);
    // The test is on the length set for the company, not on the length of this text.
    if (Sessione::corrente().azienda.LunghezzaDesArticolo <= 30)
        d += QLatin1Char(' ') + GetDescrizioneArticolo2(m_db, codice);
    return d;
}

QString ValorizzazioneDiba::descrizioneStampa(const RigaValorizzazione &r)
{
    // A line at level 2 starts with two blanks. The lower bound of 0 keeps a negative level from
    // being used as a length.
    QString d = QString(std::max(0, r.livello), QLatin1Char(' ')) + r.descrizione;
    if (Sessione::corrente().azienda.LunghezzaDesArticolo <= 30)
        d += QLatin1Char(' ') + GetDescrizioneArticolo2(m_db, r.codice());
    return d;
}

bool ValorizzazioneDiba::stampa(const RichiestaValorizzazione &richiesta,
                                const QList<RigaValorizzazione> &righe,
                                double valore,
                                QObject *finestra)
{
    const QString postazione = Sessione::corrente().IdPostazione;
    const QString codice = richiesta.codice.trimmed();
    const auto &azienda = Sessione::corrente().azienda;
    clsDistinteBasiVal lavoro(m_db);
    // This outcome is looked at only after the records are built; if the clearing failed, nothing
    // is saved and the user gets its reason.
    auto esito = lavoro.AzzeraValorizzazioneDistinteBasi(postazione);
    const QString descrizione = descrizioneDistinta(codice);
    QList<RecordValorizzazioneDistinte> record;
    int progressivo = 0;
    for (const auto &r : righe) {
        // Counted before the blank lines are skipped, so the numbers follow the position in the
        // window: of three lines with the second blank, the printed ones get 1 and 3.
        ++progressivo;
        if (r.stringaLivello.trimmed().isEmpty())
            continue;
        RecordValorizzazioneDistinte x;
        x.codiceDistinta = codice;
        x.descrizioneDistinta = descrizione;
        x.quantitaDistinta = richiesta.quantita;
        x.progressivo = progressivo;
        x.tipoComponente = r.tipoComponente;
        x.livello = r.livello;
        x.codiceComponente = r.stringaLivello;
        x.descrizioneComponente = descrizioneStampa(r);
        x.unitaMisura = r.unitaMisura;
        x.quantita = r.quantita;
        x.costoUnitario = r.valoreUnitario;
        x.costo = r.valore;
        x.tipoScarico = r.tipoScarico;
        x.tipoValorizzazione = r.tipoValorizzazione;
        x.fornitorePrimario = r.fornitore;
        x.valoreDistinta = valore;
        x.codiceRiordino = r.codiceRiordino;
        x.percentualeRicarico = r.ricarico;
        record.append(x);
    }
    if (esito.fatto())
        esito = lavoro.SalvaRecordValorizzazioneDistinte(postazione, record);
    if (!esito.fatto()) {
        avvisi().beep();
        mostraAvviso(esito.motivo, QStringLiteral("Valorizzazione distinte basi"));
        return false;
    }
    const QString prezzi = MascheraDecimali(azienda.DecimaliPrezziValutaConto);
    // The rows are picked by workstation and by the run id of lavoro, so the print sees what was
    // saved just above and not the rows of another run.
    return StampaArchivio::stampa(
        m_db,
        QStringLiteral("STAMPA VALORIZZATA DISTINTE BASI"),
        QStringLiteral("Stampa valorizzata diba.xml"),
        {QStringLiteral("SELECT * FROM \"Elaborazione valorizzazione distinte\" WHERE \"ClientName\" = ? AND "
                        "\"IDEsecuzione\" = ? ORDER BY \"ID\""),
         {postazione, lavoro.idEsecuzione()}},
        {{QStringLiteral("@codice"), codice},
         {QStringLiteral("@descrizione"), GetDescrizioneArticolo(m_db, codice)},
         {QStringLiteral("@elaboratopresso"),
          QStringLiteral("Elaborato presso: ") + Sessione::corrente().RagioneSocialeInstallazione.trimmed()
              + QStringLiteral(" P.IVA: ") + Sessione::corrente().PartitaIvaInstallazione}},
        finestra,
        {{QStringLiteral("txtQuantità"), MascheraDecimali(azienda.DecimaliQuantita)},
         {QStringLiteral("txtPercentualeRicarico"), MascheraDecimali(2)},
         {QStringLiteral("txtCosto"), prezzi},
         {QStringLiteral("txtCostoUnitario"), prezzi},
         {QStringLiteral("txtValoreTotale"), prezzi}});
}

namespace {

using NomiOpzioni = const char *const[6];

// The settings of the window's choices, in the order of Opzioni; a choice without a name is
// not kept.
NomiOpzioni OpzioniValorizzazione = {"Valorizzazione diba tipo valorizzazione",
                                     "Valorizzazione diba tipo scarico",
                                     "Valorizzazione diba usa CS se UCA 0",
                                     "Valorizzazione diba includi costi semilavorati",
                                     "Valorizzazione diba elabora schede lavorazione",
                                     "Valorizzazione diba applica ricarichi"};
// A nullptr marks a choice this window does not keep: leggi returns it as false and scrivi passes
// over it, which keeps the other positions aligned with Opzioni.
NomiOpzioni OpzioniSemilavorato = {"Aggiorna semilavorato tipo valorizzazione",
                                   "Aggiorna semilavorato tipo scarico",
                                   "Aggiorna semilavorato usa CS se UCA 0",
                                   nullptr,
                                   "Aggiorna semilavorato elabora schede lavorazione",
                                   nullptr};

// A setting that has no name, or whose text is not a number, gives 0, which means the first combo
// position or an empty tick. Only a stored 1 sets a tick.
ValorizzazioneDiba::Opzioni leggi(DatabaseAzienda &db, NomiOpzioni &nomi)
{
    const auto numero = [&](int i) {
        return nomi[i] ? LeggiRiferimento(db, QString::fromUtf8(nomi[i])).trimmed().toInt() : 0;
    };
    ValorizzazioneDiba::Opzioni o;
    o.tipoValorizzazione = numero(0);
    o.tipoScarico = numero(1);
    o.usaCostoStandardSeUCA0 = numero(2) == 1;
    o.costiSemilavorati = numero(3) == 1;
    o.schedeLavorazione = numero(4) == 1;
    o.applicaRicarichi = numero(5) == 1;
    return o;
}

// The values stand in the same order as the names; the ticks become 1 or 0, the form leggi
// expects. Writing stops at the first failure, and no transaction is opened here to take back the
// settings already written.
bool scrivi(DatabaseAzienda &db, NomiOpzioni &nomi, const ValorizzazioneDiba::Opzioni &o)
{
    const int valori[] = {o.tipoValorizzazione,
                          o.tipoScarico,
                          o.usaCostoStandardSeUCA0,
                          o.costiSemilavorati,
                          o.schedeLavorazione,
                          o.applicaRicarichi};
    for (int i = 0; i < 6; ++i)
        if (nomi[i] && !ScriviRiferimento(db, QString::fromUtf8(nomi[i]), QString::number(valori[i])))
            return false;
    return true;
}

} // namespace

ValorizzazioneDiba::Opzioni ValorizzazioneDiba::leggiOpzioni(bool semilavorato)
{
    return leggi(m_db, semilavorato ? OpzioniSemilavorato : OpzioniValorizzazione);
}

bool ValorizzazioneDiba::scriviOpzioni(const Opzioni &o, bool semilavorato)
{
    return scrivi(m_db, semilavorato ? OpzioniSemilavorato : OpzioniValorizzazione, o);
}
