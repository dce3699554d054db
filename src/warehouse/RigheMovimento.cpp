/*
 * Reads what the rows of a warehouse movement depend on, proposes and checks single rows, and
 * builds whole batches of them. The readers give the reason's parameters, the company defaults and
 * the counterpart's data. ContestoRigaMovimento then carries the header's side (price list,
 * counterpart, currency, discounts) into the functions that propose an item, look for a contract
 * and work out a value. Amounts are checked against the currency's range, and one beyond it ends
 * as nullopt instead of a wrong figure. The two batch builders turn item readings or delivery
 * records into RigaMovimento rows and keep a cache for the length of the call; nothing is kept
 * between calls.
 */
#include "warehouse/RigheMovimento.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/ImportiControllati.h"
#include "core/db/DatabaseAzienda.h"
#include "core/Impostazioni.h"
#include "core/db/Query.h"
#include "core/ricerche/CodiciAggiuntivi.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/LettoriCliFor.h"
#include "core/ricerche/RicercheTabelle.h"
#include "rules/ContrattiPrezzo.h"
#include "rules/DeterminaPrezzo.h"
#include "rules/EsistenzaMagazzino.h"
#include "rules/Sconti.h"
#include "warehouse/ImportFileConsegna.h"
#include "warehouse/TerminaleBarcode.h"

#include <QHash>

namespace {

QString testo(const Query &q, const QString &colonna)
{
    const QVariant v = q.valore(colonna);
    return v.isNull() ? QString() : v.toString();
}

// Yes is 1, -1 or the word true in any case, with blanks around it ignored; anything else, Null
// included, is no.
bool flag(const Query &q, const QString &colonna)
{
    const QString t = testo(q, colonna).trimmed();
    return t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
           || t == QLatin1String("-1");
}

} // namespace

// nullopt means that the read failed. An empty or unknown code is no failure: it gives the default
// parameters without trovata being set, so a caller has to look at both.
std::optional<ParametriCausaleMovimento> LeggiParametriCausaleMovimento(DatabaseAzienda &db, const QString &codice)
{
    ParametriCausaleMovimento p;
    if (codice.trimmed().isEmpty())
        return p;
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT * FROM \"Causali di Magazzino\" WHERE \"Codice Causale\" = ?"),
                  {codice.trimmed()}))
        return std::nullopt;
    if (!q.next())
        return p;
    p.trovata = true;
    p.descrizione = testo(q, QStringLiteral("Descrizione Causale"));
    p.controparte = testo(q, QStringLiteral("controparte")).trimmed();
    p.prezzoProposto = testo(q, QStringLiteral("Prezzo proposto")).trimmed();
    p.serieProposta = testo(q, QStringLiteral("Serie Proposta")).trimmed();
    p.deposito = testo(q, QStringLiteral("Deposito")).trimmed();
    p.datiDocumentiObbligatori = flag(q, QStringLiteral("Dati Documenti Obbligatori"));
    p.quantitaObbligatoria = flag(q, QStringLiteral("Quantità Obbligatoria"));
    p.valoreObbligatorio = flag(q, QStringLiteral("Valore Obbligatorio"));
    p.funzionamento = testo(q, QStringLiteral("Funzionamento")).trimmed();
    p.movimentoCollegato = q.valore(QStringLiteral("Movimento Collegato")).toInt() != 0;
    // Not trimmed here: ControllaPrezziEsistenzaRiga() trims its own fields of these names before
    // comparing them with "+".
    p.qtaCarichi = testo(q, QStringLiteral("Qta Carichi"));
    p.qtaScarichi = testo(q, QStringLiteral("Qta Scarichi"));
    p.operativitaScadenze = q.valore(QStringLiteral("OperativitàScadenze")).toInt();
    return p;
}

// A failed read or a table without rows gives the defaults of the structure, with no message.
PredefinitiMovimento LeggiPredefinitiMovimento(DatabaseAzienda &db)
{
    PredefinitiMovimento p;
    Query q(db);
    // The values are read by position below, so the order of these columns matters. Only the first
    // row is used.
    if (q.esegui(QStringLiteral("SELECT \"Richiedi quantità per barcode\", \"Abilita Lotto\", \"Deposito\" FROM "
                                "\"Tabella Azienda\""),
                 {})
        && q.next()) {
        p.richiediQuantitaBarcode = q.valore(0).toInt() != 0;
        p.abilitaLotto = q.valore(1).toInt() != 0;
        p.deposito = q.valore(2).isNull() ? QString() : q.valore(2).toString().trimmed();
    }
    return p;
}

// Any type other than "F" is looked up among the customers, an empty one included. c is filled
// only when the answer is Trovato; otherwise it keeps what the caller had in it.
EsitoLettura LeggiControparteMovimento(DatabaseAzienda &db,
                                       const QString &tipo,
                                       const QString &codice,
                                       ControparteMovimento &c)
{
    const QString tabella = tipo == QLatin1String("F") ? QStringLiteral("Anagrafica Fornitori")
                                                       : QStringLiteral("Anagrafica Clienti");
    Query q(db);
    // Both tables name their key column "Codice Cliente", so only the table name changes.
    if (!q.esegui(QStringLiteral("SELECT * FROM \"%1\" WHERE \"Codice Cliente\" = ?").arg(tabella), {codice}))
        return EsitoLettura::Errore;
    if (!q.next())
        return EsitoLettura::NonTrovato;
    c.ragioneSociale = testo(q, QStringLiteral("Ragione Sociale"));
    c.indirizzo = testo(q, QStringLiteral("Indirizzo"));
    c.cap = testo(q, QStringLiteral("Cap"));
    c.localita = testo(q, QStringLiteral("Località"));
    c.provincia = testo(q, QStringLiteral("Provincia"));
    c.listino = testo(q, QStringLiteral("Numero Listino")).trimmed();
    c.descrizioneListino = testo(q, QStringLiteral("Descrizione Listino"));
    c.codiceValuta = testo(q, QStringLiteral("Codice Valuta")).trimmed();
    c.sconto1 = q.valore(QStringLiteral("Sconto %")).toDouble();
    c.sconto2 = q.valore(QStringLiteral("Sconto2 %")).toDouble();
    return EsitoLettura::Trovato;
}

// ragioneSociale is written only for Trovato, where a Null name becomes an empty text; the other
// two answers leave it alone.
EsitoLettura LeggiAnagraficaComune(DatabaseAzienda &db, const QString &codice, QString &ragioneSociale)
{
    Query q(db);
    if (!q.esegui(QStringLiteral(
                      "SELECT \"Ragione Sociale\" FROM \"Anagrafiche Comuni\" WHERE \"Codice Anagrafico\" = ?"),
                  {codice}))
        return EsitoLettura::Errore;
    if (!q.next())
        return EsitoLettura::NonTrovato;
    ragioneSociale = q.valore(0).isNull() ? QString() : q.valore(0).toString();
    return EsitoLettura::Trovato;
}

// Rounds by way of the text: the price is formatted as its currency is shown and read back, so
// calculations start from the figure the user would see. A text that cannot be read as a number
// gives 0.
Valuta PrezzoMovimento(double prezzo, const QString &codiceValuta)
{
    return Valuta::daDouble(TestoInNumero(FormattaImporto(Valuta::daDouble(prezzo), codiceValuta, true)).value_or(0));
}

std::optional<Valuta> ValoreRigaMovimento(
    const ContestoRigaMovimento &c, double quantita, Valuta prezzo, double s1, double s2)
{
    // The discounts of the row are joined by the customer's two and the payment's, which come from
    // the context and so apply even when s1 and s2 are 0.
    const double v
        = CalcolaImportoScontato(prezzo, quantita, s1, s2, c.scontoCliente, c.scontoCliente2, c.scontoPagamento);
    // The range is tested on the raw value before rounding and again on the rounded one, since
    // rounding could carry a value at the limit past it.
    if (!Valuta::daDoubleControllato(v))
        return std::nullopt;
    return Valuta::daDoubleControllato(ArrotondaImporto(v, c.codiceValuta));
}

PropostaArticolo ProponiArticoloMovimento(DatabaseAzienda &db, const ContestoRigaMovimento &c, const QString &codice)
{
    PropostaArticolo p;
    // Capitals and no outer blanks, so that a code typed as " ab1 " is searched as "AB1".
    p.articolo = codice.trimmed().toUpper();
    // An empty code leaves stato as the structure sets it: neither proposed nor reported as not
    // found.
    if (p.articolo.isEmpty())
        return p;
    // This code is proposed as it stands, without reading the item table, so price, stock and unit
    // keep their defaults.
    if (p.articolo == QLatin1String("-D")) {
        p.stato = PropostaArticolo::Proposto;
        return p;
    }
    // Every return from here on has to switch the wait cursor off again.
    avvisi().cursoreAttesa(true);
    Query q(db);
    // A query that fails is answered in the same way as a code that does not exist.
    if (!q.esegui(QStringLiteral("SELECT * FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" = ?"), {p.articolo})
        || !q.next()) {
        avvisi().cursoreAttesa(false);
        p.stato = PropostaArticolo::NonTrovato;
        return p;
    }
    p.stato = PropostaArticolo::Proposto;
    // From here on the code is the one stored in the table, not the one typed.
    p.articolo = testo(q, QStringLiteral("Codice Articolo"));
    // Unlike -D, this code is looked up in the table, but its stored descriptions are not
    // proposed.
    if (p.articolo != QLatin1String("-M")) {
        p.descrizione = testo(q, QStringLiteral("Descrizione Articolo"));
        p.descrizione2 = testo(q, QStringLiteral("Descrizione Articolo 2"));
    }
    p.unitaMisura = testo(q, QStringLiteral("Unità di Misura"));
    // The price, discount and free-field functions are given an empty type in place of "N".
    const QString cliFor = c.tipoCliFor == QLatin1String("N") ? QString() : c.tipoCliFor;
    // When the item's price data cannot be read, the proposal goes on with its default price.
    if (const auto a = LeggiArticoloPrezzo(db, p.articolo))
        p.prezzo = PrezzoMovimento(DeterminaPrezzo(db, *a, c.listino, c.prezzoProposto, cliFor, c.controparte),
                                   c.codiceValuta);
    p.sconto1 = ArrotondaMezzoSu(PropostaSconto1(db, p.articolo, c.listino, c.prezzoProposto, cliFor, c.controparte), 2);
    p.sconto2 = ArrotondaMezzoSu(PropostaSconto2(db, p.articolo, c.listino, c.prezzoProposto, cliFor, c.controparte), 2);
    p.codiceIva = testo(q, QStringLiteral("Codice IVA")).trimmed();
    p.scorporoIva = !c.listino.isEmpty() && IsListinoIvaInclusa(db, c.listino);
    p.esistenza = GetEsistenzaDeposito(db, c.deposito, p.articolo);
    p.disponibilita = GetDisponibilitaDeposito(db, c.deposito, p.articolo);
    // The context holds a field number for each free text; 0 or less means none is wanted and
    // spares the lookup.
    if (c.libero2 > 0)
        p.libero2 = GetCampoLiberoDocumento(db, cliFor, c.controparte, p.articolo, c.libero2);
    if (c.libero3 > 0)
        p.libero3 = GetCampoLiberoDocumento(db, cliFor, c.controparte, p.articolo, c.libero3);
    avvisi().cursoreAttesa(false);
    return p;
}

// nullopt stands both for an empty item code and for no contract found, and the caller then keeps
// the price it has.
std::optional<ContrattoRiga> ContrattoRigaMovimento(
    DatabaseAzienda &db, const ContestoRigaMovimento &c, const QString &articolo, double quantita, const QDate &data)
{
    if (articolo.trimmed().isEmpty())
        return std::nullopt;
    PrezzoContratto p;
    // The quantity and the date take part in the search, so a change of either calls for a new
    // one. An invalid date is replaced by today's.
    if (!CercaPrezzoContratto(db,
                              articolo.trimmed(),
                              c.tipoCliFor,
                              c.controparte,
                              quantita,
                              data.isValid() ? data : QDate::currentDate(),
                              p))
        return std::nullopt;
    // The contract's price goes through the same rounding as a proposed one, and its discounts are
    // cut to two decimals as well.
    return ContrattoRiga{p.codiceContratto,
                         PrezzoMovimento(p.prezzo.toDouble(), c.codiceValuta),
                         ArrotondaMezzoSu(p.sconto1, 2),
                         ArrotondaMezzoSu(p.sconto2, 2)};
}

// Runs up to three tests, and the first refusal ends them: minimum sale price, stock on hand,
// purchase cost. Rifiutata comes from a block set in the company's settings, RifiutataSulValore
// from a question the user did not answer with yes.
EsitoControlloRiga ControllaPrezziEsistenzaRiga(DatabaseAzienda &db, const ControlloRigaMovimento &c)
{
    const QString codice = c.articolo.trimmed().toUpper();
    if (codice.isEmpty() || codice == QLatin1String("-D") || codice == QLatin1String("-M"))
        return EsitoControlloRiga::Accettata;
    // The price actually applied, discounts included: a value of 90 for 10 pieces gives 9. A zero
    // quantity gives 0, which falls below any positive minimum price.
    const double unitario = c.quantita == 0 ? 0 : c.valore.toDouble() / c.quantita;
    const bool scarico = c.qtaScarichi.trimmed() == QLatin1String("+");
    if (scarico) {
        const double minimo = GetPrezzoMinimoVendita(db, codice);
        // A minimum of 0 means that the item has none. A price equal to the minimum passes.
        if (minimo != 0 && minimo > unitario) {
            avvisi().beep();
            const QString prezzo = FormattaImporto(Valuta::daDouble(minimo));
            const QString testo = QStringLiteral("Attenzione il prezzo che si sta applicando è minore del prezzo "
                                                 "minimo di vendita di ")
                                  + prezzo;
            // With the setting at 1 there is no choice; otherwise the user decides, and No and
            // Annulla both refuse the row.
            if (LeggiRiferimento(db, QStringLiteral("Blocca vendite < prezzo minimo"), QStringLiteral("0"))
                == QLatin1String("1")) {
                avvisi().messaggio(testo + QStringLiteral(", impossibile proseguire."),
                                   c.titolo,
                                   Avvisi::Icona::Informazione);
                return EsitoControlloRiga::Rifiutata;
            }
            if (avvisi().domanda(testo + QStringLiteral(" , vuoi proseguire ugualmente?"),
                                 c.titolo,
                                 Avvisi::Pulsanti::SiNoAnnulla,
                                 Avvisi::Icona::Domanda,
                                 Avvisi::Risposta::No)
                != Avvisi::Risposta::Si)
                return EsitoControlloRiga::RifiutataSulValore;
        }
        // Asked only for a new movement, because the stock already counts the rows of a stored
        // one. With 5 on hand, unloading 5 leaves 0 and passes, while 7 gives -2 and is refused.
        // An item with GC in its free field 10 is exempt.
        if (c.nuovoMovimento
            && LeggiRiferimento(db, QStringLiteral("Blocca vendite esistenze < 0"), QStringLiteral("0"))
                   == QLatin1String("1")
            && GetLibero10Articolo(db, codice).trimmed() != QLatin1String("GC") && c.esistenza - c.quantita < 0) {
            avvisi().beep();
            avvisi().messaggio(QStringLiteral("Attenzione, la quantità che si sta scaricando è maggiore "
                                              "dell'esistenza dell'articolo, impossibile proseguire."),
                               c.titolo,
                               Avvisi::Icona::Informazione);
            return EsitoControlloRiga::Rifiutata;
        }
    }
    if (c.qtaCarichi.trimmed() == QLatin1String("+") && c.nuovoMovimento) {
        // The setting is a text holding a percentage; 0, or a text that is not a number, turns the
        // cost test off.
        const double delta = TestoInNumero(LeggiRiferimento(db,
                                                            QStringLiteral("Delta costo acquisto avviso"),
                                                            QStringLiteral("0")))
                                 .value_or(0);
        if (delta != 0) {
            const double costo = GetUltimoCostoAcquisto(db, codice);
            // When a row is being changed and there is no last cost, there is nothing to compare
            // with. Otherwise a cost of 0 makes the range 0 to 0, so any other unit price brings
            // the question.
            if (c.variazione && costo == 0)
                return EsitoControlloRiga::Accettata;
            // A last cost of 50 with a delta of 10 gives a margin of 5: unit prices from 45 to 55
            // pass, both ends included, and 56 brings the question.
            const double scarto = costo * delta / 100;
            if (unitario < costo - scarto || unitario > costo + scarto) {
                const QString testo = c.variazione
                                          ? QStringLiteral(
                                              "Attenzione il costo di acquisto è variato oltre il range massimo "
                                              "consentito, vuoi continuare?")
                                          : QStringLiteral(
                                              "Attenzione il costo di acquisto è variato oltre il range massimo "
                                              "previsto, vuoi continuare?");
                if (avvisi().domanda(testo,
                                     c.titolo,
                                     Avvisi::Pulsanti::SiNoAnnulla,
                                     Avvisi::Icona::Domanda,
                                     Avvisi::Risposta::No)
                    != Avvisi::Risposta::Si)
                    return EsitoControlloRiga::RifiutataSulValore;
            }
        }
    }
    return EsitoControlloRiga::Accettata;
}

std::optional<QList<RigaMovimento>> RigheMovimentoDaLetture(const ContestoRigaMovimento &c,
                                                            const QList<LetturaArticolo> &letture,
                                                            const QString &titolo)
{
    QList<RigaMovimento> righe;
    righe.reserve(letture.size());
    // Keyed by the price as read, since PrezzoMovimento() goes through text each time and a long
    // list tends to repeat prices.
    QHash<double, Valuta> prezzi;
    for (const LetturaArticolo &l : letture) {
        RigaMovimento r;
        RigaMagazzino &m = r.riga;
        m.articolo = l.codice.trimmed().toUpper();
        m.descrizione = l.articolo.descrizione;
        m.descrizione2 = l.articolo.descrizione2;
        m.unitaMisura = l.articolo.unitaMisura.trimmed();
        m.quantita = l.quantita;
        m.moltiplicatore = 1;
        auto p = prezzi.constFind(l.articolo.prezzo);
        if (p == prezzi.constEnd())
            p = prezzi.insert(l.articolo.prezzo, PrezzoMovimento(l.articolo.prezzo, c.codiceValuta));
        // A price set here counts as entered in this session, so the save records it as the last
        // price like that of a typed row.
        r.prezzoRoro = r.prezzo = p->toDouble();
        const auto valore = ValoreRigaMovimento(c, m.quantita, *p, 0, 0);
        // One value beyond range gives up the whole list, not just its row.
        if (!valore)
            return ImportoTraboccato(titolo);
        m.importo = *valore;
        righe.append(r);
    }
    return righe;
}

// Codes without an item are not a failure: their record numbers go to mancanti and the other rows
// are still built. nullopt means only that a value went beyond range.
std::optional<QList<RigaMovimento>> RigheMovimentoDaConsegna(DatabaseAzienda &db,
                                                             const ContestoRigaMovimento &c,
                                                             const QList<RecordConsegna> &record,
                                                             const QString &codiceIva,
                                                             int decimaliImporti,
                                                             QList<int> *mancanti,
                                                             const QString &titolo)
{
    struct Articolo
    {
        QString codice; // as stored; empty when no item has it
        QString libero2, libero3;
    };
    const QString cliFor = c.tipoCliFor == QLatin1String("N") ? QString() : c.tipoCliFor;
    // Tells the search for additional codes which kind of counterpart it is for: 2 for "F", 3 for
    // "C", an empty text for the rest.
    const QString tipoCodici = c.tipoCliFor == QLatin1String("F")   ? QStringLiteral("2")
                               : c.tipoCliFor == QLatin1String("C") ? QStringLiteral("3")
                                                                    : QString();
    // The price list is the same for all the records, so it is asked about once, before the loop.
    const bool scorporo = !c.listino.isEmpty() && IsListinoIvaInclusa(db, c.listino);
    // Keyed by the code as read. Unknown codes are kept as well, with an empty codice, so a
    // repeated one costs no second search.
    QHash<QString, Articolo> articoli;
    QList<RigaMovimento> righe;
    righe.reserve(record.size());
    for (const RecordConsegna &rc : record) {
        const QString letto = rc.codice.trimmed().toUpper();
        auto a = articoli.constFind(letto);
        if (a == articoli.constEnd()) {
            // These three are needed for the call alone; the quantity and price of the row come
            // from the record.
            int indicatore = 0;
            double valore = 0, quantita = 0;
            Articolo nuovo;
            const QString codice
                = ConvertiCodiceAggiuntivoInArticolo(db, letto, indicatore, valore, quantita, tipoCodici, c.controparte)
                      .trimmed()
                      .toUpper();
            // The converted code still has to exist among the items, and the row takes it in its
            // stored spelling.
            const auto r = RicercaChiave::leggi(db,
                                                QStringLiteral("Anagrafica Articoli"),
                                                RicercaChiave::codice(codice),
                                                {QStringLiteral("Codice Articolo")});
            if (r) {
                nuovo.codice = r->T(0).trimmed();
                if (c.libero2 > 0)
                    nuovo.libero2 = GetCampoLiberoDocumento(db, cliFor, c.controparte, nuovo.codice, c.libero2);
                if (c.libero3 > 0)
                    nuovo.libero3 = GetCampoLiberoDocumento(db, cliFor, c.controparte, nuovo.codice, c.libero3);
            }
            a = articoli.insert(letto, nuovo);
        }
        // A code that repeats is listed once for each of its records, because the test stands
        // outside the cache lookup. mancanti may be null when the caller does not want the list.
        if (a->codice.isEmpty()) {
            if (mancanti)
                mancanti->append(rc.riga);
            continue;
        }
        RigaMovimento r;
        RigaMagazzino &m = r.riga;
        m.articolo = a->codice;
        m.descrizione = rc.descrizione;
        m.descrizione2 = rc.descrizione2;
        // Cut to two characters: "PEZZI" becomes "PE".
        m.unitaMisura = rc.unita.left(2);
        m.quantita = rc.quantita;
        m.codiceIva = codiceIva;
        m.scorporoIva = scorporo;
        m.moltiplicatore = 1;
        // The record's price is taken as it is, without the currency rounding the other builder
        // applies.
        r.prezzoRoro = r.prezzo = rc.prezzoUnitario;
        // Price times quantity with no discount, rounded to the decimals the caller asks for:
        // 1.234 x 10 is 12.34 with two decimals and 12.3 with one.
        const auto valore = ImportoCalcolato(ArrotondaDecimali(rc.prezzoUnitario * rc.quantita, decimaliImporti),
                                             titolo);
        if (!valore)
            return std::nullopt;
        m.importo = *valore;
        r.libero2 = a->libero2;
        r.libero3 = a->libero3;
        righe.append(r);
    }
    // Holds one row for each record whose item was found, in the order of the records; the row
    // numbers are given later by righeDaScrivere().
    return righe;
}
