// The production verbs of the order store: pay-in, direct load and the re-explosion of an order.
#include "core/Ambiente.h"
#include "core/Formattazione.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheArticoli.h"
#include "production/clsDistinteBasi.h"
#include "production/clsODP.h"
#include "rules/DistinteBase.h"
#include "rules/MemoriaDistinte.h"
#include "rules/EsistenzaMagazzino.h"
#include "rules/NumerazioneMovimenti.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>
#include <QHash>

namespace {

// A code that has no item yields a default instance through QHash::value(): empty texts and
// suInventario true. A caller that must tell a missing item from a real one has to test contains()
// as well.
struct DatiArticolo
{
    QString descrizione;
    QString descrizione2;
    QString unitaMisura;
    bool suInventario = true;
};

// The items of a list of codes in a few statements; a code with no item is left out.
std::optional<QHash<QString, DatiArticolo>> leggiArticoli(DatabaseAzienda &db, QStringList codici)
{
    // Duplicates are dropped by exact spelling, so "ab" and "AB" both stay and each gets its own
    // entry. The IN list takes at most 500 codes: 1200 distinct codes run as three statements of
    // 500, 500 and 200. An empty list runs no statement and gives an empty hash, while nullopt
    // means that a statement failed.
    codici.removeDuplicates();
    QHash<QString, DatiArticolo> dati;
    for (qsizetype i = 0; i < codici.size(); i += 500) {
        const QStringList parte = codici.mid(i, 500);
        QStringList segni;
        QVariantList valori;
        for (const auto &c : parte) {
            segni << QStringLiteral("?");
            valori << c;
        }
        Query q(db);
        if (!q.esegui(QStringLiteral(
                          "SELECT \"Codice Articolo\", \"Descrizione Articolo\", \"Descrizione Articolo 2\", "
                          "\"Unità di Misura\", \"Flag su inventario\" FROM \"Anagrafica Articoli\" WHERE "
                          "\"Codice Articolo\" IN (%1)")
                          .arg(segni.join(QLatin1Char(','))),
                      valori))
            return std::nullopt;
        while (q.next()) {
            DatiArticolo d{q.valore(1).toString(),
                           q.valore(2).toString(),
                           q.valore(3).toString().trimmed(),
                           q.valore(4).toString().trimmed() == QLatin1String("1")};
            // Codes compare without regard to case: keep each under the code as asked.
            const QString letto = q.valore(0).toString();
            for (const auto &c : parte)
                if (c.compare(letto, Qt::CaseInsensitive) == 0)
                    dati.insert(c, d);
        }
    }
    return dati;
}

QString testoNumero(double v, int decimali, int larghezza)
{
    // The result has exactly `larghezza` characters, which keeps the report's columns aligned: a
    // shorter number is padded on the left, a longer one keeps its leftmost characters.
    return FormattaQuantita(v, decimali).left(larghezza).rightJustified(larghezza, QLatin1Char(' '));
}

const QString GiaVersato = QStringLiteral("L'ordine di produzione è già stato versato da un'altra postazione.");

// Stored completed with movements the window does not show: paid in meanwhile by someone else.
// A window that shows the stored movements set the order back to released on purpose.
bool giaVersato(const TestataODP &salvata, const TestataODP &finestra)
{
    // With the stored order completed under load movement 120, a window still holding 0 gets true,
    // and a window that already holds 120 gets false and may pay in again.
    return salvata.stato == ODPCompletato && salvata.movimentoCarico != finestra.movimentoCarico;
}

// An operation row of an order of `quantita` units from its sheet's phase.
LavorazioneODP lavorazione(const FaseScheda &f, double quantita)
{
    // Quantity and cost both scale with the order, but the phase's cost is per unit of product and
    // is not multiplied by the phase's quantity. For 10 units, a phase with quantity 0.5 and cost
    // 3 gives quantity 5 and cost 30.
    LavorazioneODP l;
    l.centro = f.codiceCentro;
    l.descrizioneCentro = f.descrizioneCentro;
    l.unitaMisura = f.unitaMisura;
    l.idLavorazione = f.idLavorazione;
    l.tipoLavorazione = f.tipoLavorazione;
    l.quantita = quantita * f.quantita;
    l.costo = quantita * f.costo;
    return l;
}

} // namespace

// Builds the text in memory without touching the disk, one line for each blocking component. Code
// and description share one field of 35 characters, so a long code leaves less room for the
// description. The last column is stock minus request: stock 3 and request 5 print as -2.
QByteArray clsODP::ReportBloccanti(const QList<ComponenteBloccante> &bloccanti,
                                   const QString &deposito,
                                   int decimaliQuantita,
                                   const QDateTime &quando)
{
    const QString fine = QStringLiteral("\r\n");
    QString t = quando.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss "))
                + QStringLiteral("COMPONENTI CHE BLOCCANO IL VERSAMENTO DI PRODUZIONE") + fine + fine;
    for (const auto &b : bloccanti) {
        t += QStringLiteral("Deposito comp.|") + deposito.left(6).leftJustified(6, QLatin1Char(' '))
             + (b.semilavorato ? QStringLiteral("|Semilavor.|") : QStringLiteral("|Componente|"))
             + (b.componente + QLatin1Char('|') + b.descrizione).left(35).leftJustified(35, QLatin1Char(' '))
             + QStringLiteral("|Qta richiesta|") + testoNumero(b.richiesta, decimaliQuantita, 10)
             + QStringLiteral("|Esistenza|") + testoNumero(b.esistenza, decimaliQuantita, 10)
             + QStringLiteral("|Nuova esistenza|") + testoNumero(b.esistenza - b.richiesta, decimaliQuantita, 10)
             + fine;
    }
    return t.toUtf8();
}

std::optional<QString> clsODP::ScriviReportBloccanti(const QList<ComponenteBloccante> &bloccanti,
                                                     const QString &deposito,
                                                     int decimaliQuantita,
                                                     const QDateTime &quando)
{
    const QString cartella = Ambiente::cartellaTempSessione();
    const QString percorso = QDir(cartella).filePath(QStringLiteral("ComponentiCheBloccanoVersamentoDiProduzione.txt"));
    // QSaveFile replaces the target at commit(), so a failed write leaves an earlier report as it
    // was. The tests below run left to right: the folder must exist before the file is opened, and
    // a short write stops before the commit.
    QSaveFile f(percorso);
    const QByteArray testo = ReportBloccanti(bloccanti, deposito, decimaliQuantita, quando);
    if (!QDir().mkpath(cartella) || !f.open(QIODevice::WriteOnly) || f.write(testo) != testo.size() || !f.commit())
        return std::nullopt;
    return percorso;
}

// Pays in the order as the window holds it: conflict checks, stock check, one load and possibly
// one unload movement, then the order itself stored as completed, all in one transaction. The work
// is done on the copy `o`, and the caller's order is replaced only after the commit, so every
// early return leaves it unchanged. A return that sets no state reports a technical failure;
// Rinunciato and Bloccato carry the expected refusals.
EsitoProduzione clsODP::VersaProduzione(OrdineProduzione &ordine,
                                        const OpzioniVersamento &opz,
                                        qint32 token,
                                        bool caricato)
{
    EsitoProduzione esito;
    OrdineProduzione o = ordine;
    const ChiaveRecord chiave{QStringLiteral("ODP Testate"), {QStringLiteral("Numero ODP")}, {o.testata.numero}};
    MarcaRecordLetta vista;
    // This first check runs before the method opens its transaction, so the question to the user
    // does not keep that transaction open while waiting for an answer. `vista` keeps the stamp as
    // read here, and the UPDATE further down compares against it. A new order skips both checks.
    if (caricato) {
        const auto m = LeggiMarca(m_db, chiave);
        if (!m)
            return esito;
        vista = *m;
        if (!vista.esiste) {
            esito.stato = EsitoProduzione::Stato::Rinunciato;
            esito.messaggio = QStringLiteral("L'ordine di produzione è stato cancellato da un'altra postazione.");
            return esito;
        }
        if (RecordVariatoDaAltri(vista, token)) {
            const auto t = LocalizzaRecord(o.testata.numero);
            if (!t)
                return esito;
            // A completed pay-in is refused outright, before the user is asked: overwriting it
            // would write the movements a second time.
            if (giaVersato(*t, o.testata)) {
                esito.stato = EsitoProduzione::Stato::Rinunciato;
                esito.messaggio = GiaVersato;
                return esito;
            }
            // A true answer means that the user gives up. A false one lets the pay-in overwrite
            // the other station's changes.
            if (ChiediSeNonSovrascrivere()) {
                esito.stato = EsitoProduzione::Stato::Rinunciato;
                return esito;
            }
        }
    }

    // Some calls below return a plain value and cannot report a failed statement. Comparing the
    // failure counter with its value at the start catches those cases, so a failed read is not
    // taken for a real result.
    const quint64 falliti = IstruzioniFallite();
    const auto senzaGuasti = [&] { return IstruzioniFallite() == falliti; };
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return esito;
    const QVariantList marca = ValoriMarca(token);
    if (!m_db.dichiaraMarcaPropria(token, marca.value(1).toString()))
        return esito;
    if (caricato) {
        // Holds the order; whoever wrote it after the question sends the pay-in back.
        Query u(m_db);
        // The WHERE clause makes the check and the stamping one step. COALESCE lets a NULL stamp
        // match 0 and the empty text. If the stamp has changed since `vista` was read, or the
        // order is gone, no row matches and the pay-in stops before any movement is written.
        if (!u.esegui(QStringLiteral(
                          "UPDATE \"ODP Testate\" SET \"hWnd\" = ?, \"ClientName\" = ? WHERE \"Numero ODP\" = ? "
                          "AND COALESCE(\"hWnd\", 0) = ? AND COALESCE(\"ClientName\", '') = ?"),
                      {marca.value(0), marca.value(1), o.testata.numero, vista.hWnd, vista.clientName}))
            return esito;
        if (u.righeInteressate() != 1) {
            esito.stato = EsitoProduzione::Stato::Rinunciato;
            esito.messaggio = QStringLiteral(
                "L'ordine di produzione è stato appena modificato da un'altra postazione.");
            return esito;
        }
        // Held now: a pay-in of the same window's token elsewhere leaves the stamp as it was, so
        // the stored state tells.
        const auto t = LocalizzaRecord(o.testata.numero);
        if (!t)
            return esito;
        if (giaVersato(*t, o.testata)) {
            esito.stato = EsitoProduzione::Stato::Rinunciato;
            esito.messaggio = GiaVersato;
            return esito;
        }
    }

    // The hash returned below is keyed by the codes exactly as listed here, so later lookups must
    // use the same form: components trimmed, the parent code as the header holds it.
    QStringList codici{o.testata.codicePadre};
    for (const auto &m : o.materiali)
        codici << m.componente.trimmed();
    const auto articoli = leggiArticoli(m_db, codici);
    if (!articoli)
        return esito;

    // The movement numbers first: their lock keeps every other writer of movements out while
    // the stock is checked and changed.
    const auto carico = GetNuovoNumeroMovimento(m_db);
    if (!carico)
        return esito;

    // Requests are summed by component before they are compared with the stock. Two rows of 4 and
    // 3 against a stock of 6 would each pass alone, but together they ask for 7 and block. The
    // local `ordine` hides the parameter of that name in this block and keeps the order of first
    // appearance, which the hash does not.
    if (opz.bloccaGiacenzaZero) {
        QStringList ordine;
        QHash<QString, ComponenteBloccante> richieste;
        for (const auto &m : o.materiali) {
            const QString c = m.componente.trimmed();
            // Items kept out of the inventory and codes without an item are not checked. The
            // contains() test is needed because a missing code reads as suInventario true.
            if (!RuoloMaterialeODP(m, opz.scaricaSemiSoloComponenti).controllaGiacenza
                || !articoli->value(c).suInventario || !articoli->contains(c))
                continue;
            auto it = richieste.find(c);
            if (it == richieste.end()) {
                ordine << c;
                it = richieste
                         .insert(c,
                                 ComponenteBloccante{c, articoli->value(c).descrizione, m.tipo.trimmed() == "S", 0, 0});
            }
            it->richiesta += m.quantitaRichiesta;
        }
        for (const auto &c : ordine) {
            ComponenteBloccante b = richieste.value(c);
            b.esistenza = GetEsistenzaDeposito(m_db, o.testata.depositoComponenti, c);
            // A stock that falls to exactly zero is allowed; only a negative result blocks.
            if (b.esistenza - b.richiesta < 0)
                esito.bloccanti << b;
        }
        // The stock comes back as a bare number, so a failed read shows up only in the counter. It
        // is tested before the list is used, otherwise a read error could be reported as missing
        // stock.
        if (!senzaGuasti())
            return esito;
        if (!esito.bloccanti.isEmpty()) {
            esito.stato = EsitoProduzione::Stato::Bloccato;
            esito.messaggio = QStringLiteral(
                "Con il versamento di produzione per alcuni componenti si genererebbero delle "
                "giacenze negative, impossibile continuare.");
            return esito;
        }
    }

    const TotaliODP totali = TotaliOrdine(o);
    MovimentoProduzione base;
    base.numero = opz.numeroDocumento;
    base.serie = opz.serie;
    base.dataDocumento = opz.dataDocumento;
    base.dataRegistrazione = opz.dataRegistrazione;
    base.commesso = opz.commesso;
    QList<MovimentoProduzione> righe;
    // Row 0 of the load is the finished product, valued at the cost of the whole order: components
    // 80 and operations 20 give an amount of 100.
    MovimentoProduzione p = base;
    p.numeroMovimento = *carico;
    p.numeroRiga = 0;
    p.deposito = o.testata.depositoProdottiFiniti;
    p.causale = opz.causaleCarico;
    p.articolo = o.testata.codicePadre;
    p.descrizione = articoli->value(p.articolo).descrizione;
    p.descrizione2 = articoli->value(p.articolo).descrizione2;
    p.unitaMisura = o.testata.unitaMisura;
    p.quantita = o.testata.quantita;
    p.importo = totali.componenti + totali.lavorazioni;
    righe << p;
    // Load and unload rows carry the same quantity and amount, with no change of sign. The
    // direction is told by the causale and the deposit: finished products for a load, components
    // for an unload. The caller sets the movement and row numbers.
    const auto riga = [&](const MaterialeODP &m, bool carica) {
        MovimentoProduzione r = base;
        r.deposito = carica ? o.testata.depositoProdottiFiniti : o.testata.depositoComponenti;
        r.causale = carica ? opz.causaleCarico : opz.causaleScarico;
        r.articolo = m.componente.trimmed();
        r.descrizione = articoli->value(r.articolo).descrizione;
        r.descrizione2 = articoli->value(r.articolo).descrizione2;
        r.unitaMisura = m.unitaMisura;
        r.quantita = m.quantitaRichiesta;
        r.importo = m.costo;
        return r;
    };
    // The load and unload flags of a material's role are tested separately, so a material with
    // both gets a row in each movement. Since the product already sits at row 0, the first
    // material loaded here becomes row 1.
    for (const auto &m : o.materiali)
        if (RuoloMaterialeODP(m, opz.scaricaSemiSoloComponenti).carica) {
            MovimentoProduzione r = riga(m, true);
            r.numeroMovimento = *carico;
            r.numeroRiga = int(righe.size());
            righe << r;
        }
    esito.righeCarico = int(righe.size());
    // The unload takes the number after the load's without asking for it, relying on the lock
    // taken with the first number. With load 120 the unload is 121, and its rows count again from
    // 0.
    const qint32 scarico = *carico + 1;
    for (const auto &m : o.materiali)
        if (RuoloMaterialeODP(m, opz.scaricaSemiSoloComponenti).scarica) {
            MovimentoProduzione r = riga(m, false);
            r.numeroMovimento = scarico;
            r.numeroRiga = esito.righeScarico++;
            righe << r;
        }
    // Both movements are written in one call, and before the header, which then records their
    // numbers as completed.
    if (!ScriviMovimentoMagazzino(righe))
        return esito;

    o.testata.stato = ODPCompletato;
    o.testata.movimentoCarico = *carico;
    // Zero means that there is no unload movement. Without this test an order with nothing to
    // unload would point to a number that has no rows.
    o.testata.movimentoScarico = esito.righeScarico > 0 ? scarico : 0;
    if (caricato) {
        // The whole header as the window holds it, completed.
        if (!m_db.esegui(QStringLiteral(
                             "UPDATE \"ODP Testate\" SET \"Data ODP\" = ?, \"Codice padre\" = ?, "
                             "\"Descrizione padre\" = ?, \"Descrizione padre 2\" = ?, \"Unità di Misura\" = ?, "
                             "\"Quantità\" = ?, \"Quantità prodotta\" = ?, \"Quantità scartata\" = ?, \"Stato\" = ?, "
                             "\"Data Consegna\" = ?, \"Commessa\" = ?, \"Deposito prodotti finiti\" = ?, "
                             "\"Deposito componenti\" = ?, \"Numero movimento carico\" = ?, "
                             "\"Numero movimento scarico\" = ?, \"hWnd\" = ?, \"ClientName\" = ? WHERE "
                             "\"Numero ODP\" = ?"),
                         valoriTestata(o.testata) + marca + QVariantList{o.testata.numero})
            || !scriviRighe(o, token))
            return esito;
    } else if (!inserisciNuovo(o, token))
        return esito;
    // Last look at the counter before the commit, so a failure that no return value reported still
    // keeps the movements and the order from being stored.
    if (!senzaGuasti() || !tr.commit())
        return esito;
    esito.stato = EsitoProduzione::Stato::Fatto;
    esito.movimentoCarico = *carico;
    esito.primoMovimento = *carico;
    esito.movimentoScarico = o.testata.movimentoScarico;
    // Only now does the caller see the completed state and the movement numbers. The marks are
    // taken again from the completed header, replacing those of the order as it was before the
    // pay-in.
    ordine = o;
    ordine.testata.marcheLette = marcheTestata(ordine.testata);
    return esito;
}

// Loads finished products without an order. Each product is exploded, valued and cut into
// components through the engine's work rows, then written as its own load and, where there is
// something to unload, an unload. One transaction covers the whole list, so one failing product
// cancels the movements of those before it.
EsitoProduzione clsODP::CaricoProduzione(const QList<ProdottoDaCaricare> &prodotti, const OpzioniCaricoProduzione &opz)
{
    EsitoProduzione esito;
    const QString postazione = Sessione::corrente().IdPostazione;
    const quint64 falliti = IstruzioniFallite();
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return esito;
    // Its work rows go before the commit, with the rest.
    std::optional<clsDistinteBasi> motore(std::in_place, m_db);
    clsDistinteBasi &diba = *motore;
    MovimentoProduzione base;
    base.numero = opz.numeroDocumento;
    base.serie = opz.serie;
    // An invalid date falls back to today, separately for the document and for the registration.
    base.dataDocumento = opz.dataDocumento.isValid() ? opz.dataDocumento : QDate::currentDate();
    base.dataRegistrazione = opz.dataRegistrazione.isValid() ? opz.dataRegistrazione : QDate::currentDate();
    base.commesso = opz.commesso;
    // The result is rebuilt from scratch, so row counts and the first movement number gathered
    // from earlier products do not survive into a failure that stores nothing.
    const auto fallito = [&](const QString &codice, const QString &perche) {
        esito = EsitoProduzione{};
        esito.messaggio = QStringLiteral("Carico del prodotto %1 non riuscito: nessun movimento è stato registrato.")
                              .arg(codice);
        if (!perche.isEmpty())
            esito.messaggio += QLatin1Char('\n') + perche;
        return esito;
    };
    for (const auto &p : prodotti) {
        const QString codice = p.codice.trimmed();
        // Every product uses the same workstation and the same explosion number 1, so the rows of
        // the previous product are cleared first. Each later step runs only if the one before it
        // succeeded, which leaves in `e` the reason of the first failure.
        EsitoDistinte e = diba.AzzeraEsplosioneDistinteBasi(postazione);
        if (e.fatto())
            e = diba.EsplosioneDistinta(postazione,
                                        codice,
                                        p.quantita,
                                        p.tipoValorizzazione,
                                        p.tipoScarico,
                                        1,
                                        false,
                                        false);
        if (e.fatto())
            e = diba.ValorizzazioneDistinta(postazione,
                                            1,
                                            opz.includiCostiSemilavorati,
                                            opz.usaCostoStandardSeUCA0,
                                            opz.includiSchedeLavorazione,
                                            false);
        if (!e.fatto())
            return fallito(codice, e.motivo);
        const auto valore = diba.GetValorePadre(postazione, 1, codice);
        const auto taglio = diba.GetDistintaTaglio(postazione, 1);
        if (!valore.fatto() || !taglio.fatto())
            return fallito(codice, !valore.fatto() ? valore.esito.motivo : taglio.esito.motivo);
        QStringList codici{codice};
        for (const auto &t : taglio.valore)
            codici << t.componente;
        const auto articoli = leggiArticoli(m_db, codici);
        // A number is asked for again for each product, after the previous product's rows are
        // written, because the unload takes *carico + 1 without asking for it.
        const auto carico = GetNuovoNumeroMovimento(m_db);
        if (!articoli || !carico)
            return fallito(codice, {});
        // Zero marks the number as not yet set, so the result keeps the first product's load
        // movement.
        if (esito.primoMovimento == 0)
            esito.primoMovimento = *carico;
        const auto riga = [&](const QString &articolo, double quantita, double importo, bool carica) {
            MovimentoProduzione r = base;
            r.deposito = carica ? opz.depositoProdottiFiniti : opz.depositoComponenti;
            r.causale = carica ? opz.causaleCarico : opz.causaleScarico;
            r.articolo = articolo;
            r.descrizione = articoli->value(articolo).descrizione;
            r.descrizione2 = articoli->value(articolo).descrizione2;
            r.unitaMisura = articoli->value(articolo).unitaMisura;
            r.quantita = quantita;
            r.importo = importo;
            return r;
        };
        // An empty unload kind opened the item's bill, as "S" does: it is read as "S" here too,
        // as the re-explosion and the generation read it.
        const auto scarico = [](const RigaTaglio &t) {
            return t.tipoScarico.trimmed().isEmpty() ? QStringLiteral("S") : t.tipoScarico.trimmed().toUpper();
        };
        QList<MovimentoProduzione> righe;
        MovimentoProduzione r = riga(codice, p.quantita, valore.valore, true);
        r.numeroMovimento = *carico;
        righe << r;
        // A semi-finished row of kind "S" is loaded here and unloaded again below, as produced and
        // then consumed. Other kinds are not loaded, and "0" is not unloaded either. A cut list
        // with one "C" row and semi-finished rows of kinds "S", "N" and "0" gives two load rows,
        // counting the product, and three unload rows.
        for (const auto &t : taglio.valore)
            if (t.tipoComponente == QLatin1String("S") && scarico(t) == QLatin1String("S")) {
                r = riga(t.componente, t.qta, t.mediaDiValore, true);
                r.numeroMovimento = *carico;
                r.numeroRiga = int(righe.size());
                righe << r;
            }
        // Taken before the unload rows join the same list, so it counts load rows only. Both
        // counts add up over all products.
        esito.righeCarico += int(righe.size());
        int scaricate = 0;
        for (const auto &t : taglio.valore)
            if (t.tipoComponente == QLatin1String("C")
                || (t.tipoComponente == QLatin1String("S") && scarico(t) != QLatin1String("0"))) {
                r = riga(t.componente, t.qta, t.mediaDiValore, false);
                r.numeroMovimento = *carico + 1;
                r.numeroRiga = scaricate++;
                righe << r;
            }
        esito.righeScarico += scaricate;
        if (!ScriviMovimentoMagazzino(righe))
            return fallito(codice, {});
    }
    // Destroying the engine here lets its clean-up run inside the transaction, and a failed
    // clean-up statement is still seen by the counter test that follows. After the commit it would
    // be too late for both.
    motore.reset();
    // A failure found here belongs to no single product, so the message names the last one. The
    // empty list is handled apart because last() needs an element; such a list commits and reports
    // success with no movement.
    if (IstruzioniFallite() != falliti || !tr.commit())
        return fallito(prodotti.isEmpty() ? QString() : prodotti.last().codice, {});
    esito.stato = EsitoProduzione::Stato::Fatto;
    return esito;
}

// Runs the batch version on a list of one. The reason is copied to m_motivo afterwards because the
// batch clears it on entry. nullopt means failure, while an empty list means a bill that gave no
// components.
std::optional<QList<MaterialeODP>> clsODP::RiesplodiDistinta(const QString &articolo,
                                                             double quantita,
                                                             const OpzioniRiesplosione &opz)
{
    const auto r = RiesplodiDistinte({{articolo, quantita}}, opz, false).value(0);
    m_motivo = r.motivo;
    return r.materiali;
}

// Results match `ordini` by index. An item whose own explosion fails keeps its reason and leaves
// the others valid, but a failure in a shared read or in a cost lookup clears them all. The rows
// are kept in memory, and nothing is written to the order here.
QList<clsODP::Riesplosione> clsODP::RiesplodiDistinte(const QList<std::pair<QString, double>> &ordini,
                                                      const OpzioniRiesplosione &opz,
                                                      bool schede)
{
    m_motivo.clear();
    QList<Riesplosione> esiti(ordini.size());
    const auto tutteFallite = [&](const QString &motivo) {
        for (auto &e : esiti) {
            e.materiali.reset();
            e.lavorazioni.reset();
            // A reason already found for a single item is more precise than the shared one, so it
            // is kept.
            if (e.motivo.isEmpty())
                e.motivo = motivo;
        }
        return esiti;
    };
    const quint64 falliti = IstruzioniFallite();
    clsDistinteBasi diba(m_db);
    QStringList codici;
    for (const auto &[articolo, quantita] : ordini)
        codici << articolo.trimmed();
    // Reads ahead for all the codes at once, so the loop below can work item by item on data
    // already prepared.
    if (const auto e = diba.PreparaLettura(codici, opz.tipoValorizzazione); !e.fatto())
        return tutteFallite(e.motivo);
    // Each item's explosion and cut list in memory, the items of every cut list read together.
    QList<QList<RigaTaglio>> tagli(ordini.size());
    QStringList componenti;
    for (qsizetype i = 0; i < ordini.size(); ++i) {
        const auto righe = diba.EsplosioneValorizzataInMemoria(codici.at(i),
                                                               ordini.at(i).second,
                                                               opz.tipoValorizzazione,
                                                               opz.tipoScarico,
                                                               1,
                                                               opz.includiCostiSemilavorati,
                                                               opz.usaCostoStandardSeUCA0,
                                                               opz.elaboraSchedeLavorazione,
                                                               false,
                                                               true);
        if (!righe.fatto()) {
            esiti[i].motivo = righe.esito.motivo;
            continue;
        }
        tagli[i] = clsDistinteBasi::DistintaTaglio(righe.valore);
        // An engaged list, even an empty one, marks this order as exploded. The later loops test
        // it to skip the orders that failed.
        esiti[i].materiali = QList<MaterialeODP>{};
        for (const auto &t : std::as_const(tagli.at(i)))
            componenti << t.componente;
    }
    const auto articoli = leggiArticoli(m_db, componenti);
    if (!articoli)
        return tutteFallite({});
    for (qsizetype i = 0; i < ordini.size(); ++i) {
        if (!esiti.at(i).materiali)
            continue;
        QList<MaterialeODP> &righe = *esiti[i].materiali;
        for (const auto &t : std::as_const(tagli.at(i))) {
            MaterialeODP m;
            m.componente = t.componente;
            m.descrizione = articoli->value(t.componente).descrizione;
            m.descrizione2 = articoli->value(t.componente).descrizione2;
            m.unitaMisura = articoli->value(t.componente).unitaMisura;
            m.quantitaRichiesta = t.qta;
            m.costo = t.mediaDiValore;
            // Empty kinds take defaults: a row without a type is a component, and one without an
            // unload kind is "S", so a semi-finished row left blank does enter the cost branch
            // below.
            m.tipo = t.tipoComponente.isEmpty() ? QStringLiteral("C") : t.tipoComponente;
            m.tipoScarico = t.tipoScarico.isEmpty() ? QStringLiteral("S") : t.tipoScarico;
            if (m.tipo == QLatin1String("S") && m.tipoScarico != QLatin1String("N")) {
                // The cost is per unit and is multiplied by the quantity in the cut: 4 pieces at
                // 2.5 give 10. With flagCostiSemilavorati off it comes from the sheet of the
                // item's bill; with it on, only items flagged by CostiAcqRifLavoraz get one, from
                // the item's own value. For the rest costoLavSuSemi keeps its default.
                if (!opz.flagCostiSemilavorati) {
                    const auto costo = diba.CostoSchedaDistinta(t.componente);
                    if (!costo.fatto())
                        return tutteFallite(costo.esito.motivo);
                    m.costoLavSuSemi = t.qta * costo.valore;
                } else {
                    const auto flag = diba.CostiAcqRifLavoraz(t.componente);
                    if (!flag.fatto())
                        return tutteFallite(flag.esito.motivo);
                    if (flag.valore) {
                        const auto v = diba.GetValoreComponenteDistinta(t.componente,
                                                                        opz.tipoValorizzazione,
                                                                        QStringLiteral("*"),
                                                                        QStringLiteral("*"),
                                                                        opz.usaCostoStandardSeUCA0);
                        if (!v.fatto())
                            return tutteFallite(v.esito.motivo);
                        m.costoLavSuSemi = t.qta * v.valore;
                    }
                }
            }
            righe << m;
        }
    }
    if (schede) {
        // The sheets of the items' bills, their phases read together.
        QStringList codiciSchede;
        // One entry is added for every order, including failed ones, so that index i still points
        // to the sheet of order i.
        for (const auto &c : std::as_const(codici))
            codiciSchede << diba.SchedaDistinta(c);
        const auto fasi = diba.GetSchedeLavorazione(codiciSchede);
        if (!fasi.fatto())
            return tutteFallite(fasi.esito.motivo);
        for (qsizetype i = 0; i < ordini.size(); ++i) {
            if (!esiti.at(i).materiali)
                continue;
            QList<LavorazioneODP> righe;
            // The map is keyed by the normalised code, so the lookup must pass through the same
            // function. A sheet with no phases gives an engaged empty list, whereas without
            // `schede` the operations stay unset.
            for (const auto &f : fasi.valore.value(MemoriaDistinte::chiave(codiciSchede.at(i).trimmed())))
                righe << lavorazione(f, ordini.at(i).second);
            esiti[i].lavorazioni = righe;
        }
    }
    // Covers reads that return a bare value, such as the sheet codes: one failed statement
    // discards the results of every order.
    if (IstruzioniFallite() != falliti)
        return tutteFallite({});
    return esiti;
}

// Scales the phases of the item's sheet to the quantity, for one item and without exploding its
// bill.
std::optional<QList<LavorazioneODP>> clsODP::RiesplodiSchedaLavorazione(const QString &articolo, double quantita)
{
    m_motivo.clear();
    const quint64 falliti = IstruzioniFallite();
    const QString scheda = GetSchedaLavorazioneDistinta(m_db, articolo.trimmed());
    QList<LavorazioneODP> righe;
    // An empty sheet code can mean an item without a sheet or a failed read. The counter tells
    // them apart: the first gives an empty list, the second nullopt.
    if (scheda.trimmed().isEmpty())
        return IstruzioniFallite() == falliti ? std::optional(righe) : std::nullopt;
    clsDistinteBasi diba(m_db);
    const auto fasi = diba.GetSchedaLavorazione(scheda);
    if (!fasi.fatto()) {
        m_motivo = fasi.esito.motivo;
        return std::nullopt;
    }
    for (const auto &f : fasi.valore)
        righe << lavorazione(f, quantita);
    if (IstruzioniFallite() != falliti)
        return std::nullopt;
    return righe;
}
