/*
 * Splits a document's total into due dates and amounts and writes them as rows of the payment
 * schedule. GeneraScadenzeDocumento reads the stamp amounts, then opens a transaction in which it
 * reads the customer or supplier and the payment terms, writes one row for each amount already
 * settled and passes the residual to CalcolaRate. That function touches no database: it works out
 * dates, amounts and stamps, and scriviRiga stores each result under its own progressive number.
 * Commit comes last, after every row has been written.
 */
#include "rules/GenerazioneScadenze.h"

#include "core/Avvisi.h"
#include "core/RecordCondivisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/MemoriaLetture.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheTabelle.h"
#include "rules/ProgressiviScadenze.h"

#include <cmath>

namespace {

// Gives 1 for zero or a negative n.
qint64 potenza10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// x / n at `decimali` places, half away from zero (the mask rounding of amounts), exactly.
Valuta dividiArrotonda(Valuta x, qint64 n, int decimali)
{
    // Amounts hold four decimals, so at two decimals one unit is 100 raw steps. The quotient is
    // counted in these units and then scaled back.
    const qint64 unita = potenza10(4 - decimali);
    const __int128 den = __int128(n) * unita;
    __int128 num = x.grezzo();
    const bool negativo = (num < 0) != (den < 0);
    num = num < 0 ? -num : num;
    const __int128 d = den < 0 ? -den : den;
    // Adding half the divisor before dividing rounds halves up, on the absolute value so that
    // negative amounts mirror positive ones. 100.00 / 3 at two decimals gives 3333 units, 33.33;
    // 0.05 / 2 gives 3 units, 0.03.
    const __int128 q = (num * 2 + d) / (2 * d);
    return Valuta::daGrezzo(qint64((negativo ? -q : q) * unita));
}

QDate fineMese(const QDate &d)
{
    return QDate(d.year(), d.month(), d.daysInMonth());
}

// A day beyond the month's end becomes its last day (31 in April gives the 30th), and a day below
// 1 becomes the 1st.
QDate giornoDelMese(const QDate &mese, int giorno)
{
    return QDate(mese.year(), mese.month(), std::clamp(giorno, 1, mese.daysInMonth()));
}

} // namespace

// Decides whether an interval moves by calendar months or by days. Zero and negative intervals are
// not multiples here, so CalcolaRate adds them as days.
bool IsGiorniMultiploDi30(double giorni)
{
    return giorni > 0 && std::fmod(giorni, 30) == 0;
}

Valuta BolloRata(const QString &tipo, Valuta importo, const ImportiBolli &b)
{
    if (tipo == QLatin1String("RB")) {
        // The first bracket whose limit reaches the amount wins, limit included, so the limits
        // must rise. With limits 100 and 500, an amount of 300 takes the second stamp. Above the
        // seventh limit the stamp is zero.
        for (int i = 0; i < 7; ++i)
            if (b.finoA[i] >= importo)
                return b.importo[i];
        return {};
    }
    if (tipo != QLatin1String("TR"))
        return {};
    // Exact: stamp = amount x (1 + r/1000) x r/1000, rounded up to a whole step, at least the
    // minimum. Amounts in ten-thousandths, the per-mille rate at four decimals.
    const qint64 r4 = std::llround(b.bolloTratta * 10000.0);
    // A rounding step of zero would make the divisor zero, so it is replaced by one whole currency
    // unit.
    const qint64 passo = b.arrotondamentoTratta.zero() ? Valuta::Scala : b.arrotondamentoTratta.grezzo();
    // The rate enters twice, each time over 10,000,000, hence the divisor of 10^14. The product
    // exceeds 64 bits for ordinary amounts, which is why it is computed in 128.
    const __int128 num = __int128(importo.grezzo()) * (10000000 + r4) * r4;
    const __int128 den = __int128(100000000000000LL) * passo;
    // For 1000.00 at 12 per mille the exact stamp is 12.144; with a step of 0.05 that is 242.88
    // steps, raised to 243, so 12.15.
    __int128 passi = num / den;
    if (num % den != 0 && num > 0)
        passi += 1;
    Valuta bollo = Valuta::daGrezzo(qint64(passi * passo));
    if (bollo < b.minimoTratta)
        bollo = b.minimoTratta;
    return bollo;
}

// The returned amounts add up exactly to residuo, whatever the first-instalment rule or rounding.
// The dates build on one another, so the instalments must be computed in order.
QList<Rata> CalcolaRate(const TerminiPagamento &t,
                        EsclusioniCliFor escl,
                        const ImportiBolli &bolli,
                        Valuta residuo,
                        Valuta iva,
                        Valuta spese,
                        int decimali,
                        const QDate &inizio)
{
    // Outside this range the rounding unit would no longer match the four decimals amounts are
    // held in.
    decimali = std::clamp(decimali, 0, 4);
    // At least one instalment, which also keeps the divisions below from dividing by zero.
    const int n = std::max(1, t.rate);
    const QString pr = t.primaRata.trimmed().isEmpty() ? QStringLiteral("NO") : t.primaRata.trimmed();
    Valuta primo, ordinaria;
    // CI adds the VAT to the first instalment and spreads the rest over all n. With a residual of
    // 1220, VAT of 220 and two instalments, they are 720 and 500.
    if (pr == QLatin1String("CI")) {
        ordinaria = dividiArrotonda(residuo - iva, n, decimali);
        primo = iva + ordinaria;
    } else if (pr == QLatin1String("IV") || pr == QLatin1String("SS")) {
        // Here the first instalment is only the VAT, or VAT plus expenses for SS, and the others
        // share what remains. The same 1220 under IV gives 220 and 1000.
        primo = pr == QLatin1String("IV") ? iva : iva + spese;
        // A single instalment takes the whole residual.
        if (n == 1)
            primo = residuo;
        else
            ordinaria = dividiArrotonda(residuo - primo, n - 1, decimali);
    } else if (pr == QLatin1String("SP")) {
        // Like CI, but with the expenses in place of the VAT; SI below puts both on the first
        // instalment.
        ordinaria = dividiArrotonda(residuo - spese, n, decimali);
        primo = spese + ordinaria;
    } else if (pr == QLatin1String("SI")) {
        ordinaria = dividiArrotonda(residuo - spese - iva, n, decimali);
        primo = iva + spese + ordinaria;
    } else {
        ordinaria = dividiArrotonda(residuo, n, decimali);
        primo = ordinaria;
    }
    // What rounding left over, of either sign. 100.00 in three parts of 33.33 leaves 0.01, which
    // the loop adds to the first instalment: 33.34, 33.33, 33.33.
    Valuta resto = residuo - (primo + ordinaria * (n - 1));
    const Valuta unita = Valuta::daGrezzo(potenza10(4 - decimali));

    QList<Rata> rate;
    // The running date before month-end, fixed-day or excluded-month adjustments. Each step starts
    // from it and not from the adjusted due date, so those shifts do not accumulate.
    QDate corrente = inizio;
    int giornoFisso = t.giornoFisso;
    for (int k = 1; k <= n; ++k) {
        // The stored day counts run from the start date, so each step is the difference from the
        // previous one: 30, 60, 90 gives three steps of 30. From the second instalment on, a zero
        // count, or a position past the sixth, uses the periodicity.
        int passo = t.periodicita;
        if (k == 1)
            passo = t.giorni[0];
        else if (k <= 6 && t.giorni[k - 1] != 0)
            passo = t.giorni[k - 1] - t.giorni[k - 2];
        // Multiples of 30 move by whole months: 15 January plus 30 is 15 February, while 45 is
        // added as days.
        corrente = IsGiorniMultiploDi30(passo) ? corrente.addMonths(passo / 30) : corrente.addDays(passo);

        QDate scadenza = corrente;
        // The date whose month is checked against the exclusions. For a fixed day it is the
        // reference date, which may already lie one month on.
        QDate provato = corrente;
        if (t.inizio == QLatin1String("FM")) {
            scadenza = fineMese(corrente);
        } else if (t.inizio == QLatin1String("GF")) {
            QDate riferimento = corrente;
            // With fixed day 15, a date of 10 March falls due on 15 March, but 20 March moves to
            // 15 April. daFineMese moves to the next month in either case.
            if (t.daFineMese || corrente.day() > giornoFisso)
                riferimento = corrente.addMonths(1);
            if (giornoFisso == 0)
                giornoFisso = 1;
            scadenza = giornoDelMese(riferimento, giornoFisso);
            provato = riferimento;
        }
        // An instalment landing in an excluded month moves to the following one, on the day agreed
        // for such cases. A month left at 0 matches no valid date.
        if (provato.month() == escl.mese1 || provato.month() == escl.mese2) {
            const QDate seguente = provato.addMonths(1);
            escl.scadenzaAl = std::clamp(escl.scadenzaAl, 1, seguente.daysInMonth());
            scadenza = giornoDelMese(seguente, escl.scadenzaAl);
        }

        Rata r;
        r.scadenza = scadenza;
        r.importo = k == 1 ? primo : ordinaria;
        // Hands out one rounding unit per instalment from the first on, so the extra cents fall on
        // the earliest ones and no two ordinary instalments differ by more than a unit before the
        // final adjustment.
        if (resto >= unita) {
            r.importo += unita;
            resto -= unita;
        } else if (resto <= -unita) {
            r.importo -= unita;
            resto += unita;
        }
        // What one unit per instalment cannot absorb goes into the last, so the instalments
        // always add up to the residual.
        if (k == n) {
            r.importo += resto;
            resto = {};
        }
        // Computed after the rounding adjustments, so the stamp matches the amount actually
        // written.
        r.bollo = BolloRata(t.tipo, r.importo, bolli);
        rate << r;
    }
    return rate;
}

namespace {

const QString TitoloErrore = QStringLiteral("Attenzione");

// Returns false so that a caller can show the message and fail in one statement; it also takes
// down the wait cursor.
bool errore(const QString &testo)
{
    avvisi().cursoreAttesa(false);
    avvisi().messaggio(testo, TitoloErrore, Avvisi::Icona::Critico);
    return false;
}

struct DatiCliFor
{
    QStringList testi; // Ragione Sociale ... Descrizione Agenzia
    EsclusioniCliFor esclusioni;
};

// The order matters twice: leggiCliFor reads the exclusion columns at positions 9 to 11, just
// after these nine, and scriviRiga binds the nine texts to its INSERT by position. Adding or
// moving a column means changing both.
const QStringList ColonneCliFor{QStringLiteral("Ragione Sociale"),
                                QStringLiteral("Indirizzo"),
                                QStringLiteral("Cap"),
                                QStringLiteral("Località"),
                                QStringLiteral("Provincia"),
                                QStringLiteral("Codice banca"),
                                QStringLiteral("Descrizione Banca"),
                                QStringLiteral("Codice Agenzia"),
                                QStringLiteral("Descrizione Agenzia")};

// Uses only the type and code of the document; any type other than F is looked up among the
// customers.
DatiCliFor leggiCliFor(DatabaseAzienda &db, const DocumentoScadenze &d)
{
    DatiCliFor c;
    const QString tabella = d.tipoCliFor == QLatin1String("F") ? QStringLiteral("Anagrafica Fornitori")
                                                               : QStringLiteral("Anagrafica Clienti");
    const auto r = RicercaChiave::leggi(db,
                                        tabella,
                                        {d.codiceCliFor},
                                        ColonneCliFor
                                            + QStringList{QStringLiteral("1 Mese Escluso"),
                                                          QStringLiteral("2 Mese Escluso"),
                                                          QStringLiteral("Scadenza al")});
    // Without a record nine empty texts are still added, since scriviRiga needs the full count for
    // its placeholders.
    for (int i = 0; i < ColonneCliFor.size(); ++i)
        c.testi << (r ? r->VT(i) : QString());
    if (r) {
        c.esclusioni.mese1 = int(std::lround(r->N(9)));
        c.esclusioni.mese2 = int(std::lround(r->N(10)));
        c.esclusioni.scadenzaAl = int(std::lround(r->N(11)));
    }
    return c;
}

} // namespace

// The columns are read by position: 0 to 6 the limits, 7 to 13 their stamps, 14 to 16 the bill
// rate, rounding step and minimum. Without a record the default-constructed values are returned.
ImportiBolli LeggiImportiBolli(DatabaseAzienda &db)
{
    QStringList colonne;
    for (int i = 1; i <= 7; ++i)
        colonne << QStringLiteral("Fino a %1").arg(i);
    for (int i = 1; i <= 7; ++i)
        colonne << QStringLiteral("Importo %1").arg(i);
    colonne << QStringLiteral("Bollo tratta italiana") << QStringLiteral("Arrotondamento bollo tratta")
            << QStringLiteral("Valore minimo bollo tratta");
    ImportiBolli b;
    const auto r = RicercaChiave::primoRecord(db, QStringLiteral("Importi Fissi"), colonne);
    if (!r)
        return b;
    for (int i = 0; i < 7; ++i) {
        b.finoA[i] = Valuta::daDb(r->grezzo(i));
        b.importo[i] = Valuta::daDb(r->grezzo(7 + i));
    }
    b.bolloTratta = r->N(14);
    b.arrotondamentoTratta = Valuta::daDb(r->grezzo(15));
    b.minimoTratta = Valuta::daDb(r->grezzo(16));
    return b;
}

namespace {

bool scriviRiga(DatabaseAzienda &db,
                const DocumentoScadenze &d,
                const DatiCliFor &c,
                const QDate &scadenza,
                const QString &tipoEffetto,
                Valuta importo,
                Valuta pagato,
                Valuta bollo,
                const QVariant &nota,
                qint32 token)
{
    // Each row takes its own number first; 0 means none was obtained, and nothing is inserted.
    const qint32 numero = PrendiProgressivoScadenze(db, token);
    if (numero == 0)
        return false;
    Query q(db);
    QVariantList v{numero,
                   scadenza,
                   d.tipoCliFor == QLatin1String("F") ? QStringLiteral("FO") : QStringLiteral("CL"),
                   tipoEffetto,
                   QString(),
                   d.codiceCliFor};
    // Values are bound by position: six fields, the nine texts of the customer or supplier, then
    // fourteen more, in the order of the column list below. The last four columns are written as
    // 0.
    v += QVariantList(c.testi.cbegin(), c.testi.cend());
    v += QVariantList{d.numero,
                      d.serie.trimmed(),
                      d.data,
                      d.totale.perDb(),
                      importo.perDb(),
                      pagato.perDb(),
                      bollo.perDb(),
                      d.valuta,
                      d.cambio,
                      d.descrizione,
                      d.contoCorrente,
                      d.iban,
                      d.bban,
                      nota};
    return q.esegui(
        QStringLiteral(
            "INSERT INTO \"Scadenziario\" (\"Numero Progressivo\", \"Data Scadenza\", \"tipo\", "
            "\"Tipo di Effetto\", \"Nostra Banca\", \"Codice Cliente\", \"Ragione Sociale\", \"Indirizzo\", "
            "\"Cap\", \"Località\", \"Provincia\", \"Codice banca\", \"Descrizione Banca\", \"Codice Agenzia\", "
            "\"Descrizione Agenzia\", \"Numero Documento\", \"Serie\", \"Data Documento\", "
            "\"Importo Documento\", \"Importo Scadenza\", \"Importo Pagato\", \"Importo Bollo\", "
            "\"Codice Valuta\", \"Cambio\", \"descrizione\", \"Conto corrente\", \"IBAN\", \"BBAN\", \"NOTE\", "
            "\"Distinta\", \"Emesso\", \"Sospeso\", \"Insoluto\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0)"),
        v);
}

} // namespace

namespace {

std::optional<TerminiPagamento> leggiTerminiPagamento(DatabaseAzienda &db, const QString &codice, bool &ok)
{
    QStringList colonne{QStringLiteral("Tipo Pagamento"),
                        QStringLiteral("Numero Rate"),
                        QStringLiteral("Numero Giorni Inizio Scadenza")};
    for (int i = 2; i <= 6; ++i)
        colonne << QStringLiteral("Numero Giorni Inizio Scadenza %1").arg(i);
    colonne << QStringLiteral("Periodicità") << QStringLiteral("Flag Inizio Scadenza") << QStringLiteral("Giorno Fisso")
            << QStringLiteral("GF Da Fine Mese") << QStringLiteral("Flag prima rata");
    // Clearing the previous error first lets ok report this read alone: nullopt with ok true means
    // no such payment code, with ok false that the read failed.
    db.azzeraErrore();
    const auto r = RicercaChiave::leggi(db, QStringLiteral("Pagamenti"), {codice.trimmed()}, colonne);
    ok = !db.ultimoErrore();
    if (!r)
        return std::nullopt;
    // Null fields take a default chosen per column: one instalment, zero days, fixed day 15. A
    // null start flag becomes DF, which CalcolaRate treats as the plain computed date.
    const auto intero = [&](int i, int nullo) { return r->nullo(i) ? nullo : int(std::lround(r->N(i))); };
    TerminiPagamento t;
    t.tipo = r->VT(0).trimmed();
    t.rate = std::max(1, intero(1, 1));
    for (int i = 0; i < 6; ++i)
        t.giorni[i] = intero(2 + i, 0);
    t.periodicita = intero(8, 0);
    t.inizio = r->nullo(9) ? QStringLiteral("DF") : r->VT(9).trimmed();
    t.giornoFisso = intero(10, 15);
    t.daFineMese = intero(11, 0) == 1;
    t.primaRata = r->VT(12).trimmed();
    return t;
}

} // namespace

std::optional<TerminiPagamento> LeggiTerminiPagamento(DatabaseAzienda &db, const QString &codice, bool &ok)
{
    // Once per batch while a MemoriaLetture is open: no batch writes the payment terms.
    ok = true;
    // A remembered result does not run the lambda, so ok must already be true by then; only an
    // actual read can set it to false.
    return MemoriaLetture::unaVolta(db,
                                    MemoriaLetture::Ambito::Tutte,
                                    QStringLiteral("TerminiPagamento\x01") + codice.trimmed(),
                                    [&] { return leggiTerminiPagamento(db, codice, ok); });
}

EsclusioniCliFor LeggiEsclusioniCliFor(DatabaseAzienda &db, const QString &tipoCliFor, const QString &codice)
{
    // Fills in just the two fields leggiCliFor looks at, so both paths read the exclusions the
    // same way.
    DocumentoScadenze d;
    d.tipoCliFor = tipoCliFor;
    d.codiceCliFor = codice;
    return leggiCliFor(db, d).esclusioni;
}

// True only after the commit. With an unknown payment code the settled rows are still written and
// committed, but no instalments.
bool GeneraScadenzeDocumento(DatabaseAzienda &db, const DocumentoScadenze &d, qint32 token)
{
    const ImportiBolli bolli = LeggiImportiBolli(db);
    avvisi().cursoreAttesa(true);
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return errore(QStringLiteral("Ho avuto problemi nella generazione delle scadenze."));
    const DatiCliFor cliFor = leggiCliFor(db, d);
    // Separates a failed read, which stops here, from terms that do not exist, which only skip the
    // instalments.
    bool letto = false;
    const auto termini = LeggiTerminiPagamento(db, d.codicePagamento, letto);
    if (!letto)
        return errore(QStringLiteral("Ho avuto problemi nella consultazione dell'archivio Pagamenti"));
    // Terms counted from a different start date need one: nothing is written without it, and
    // the caller asks for it.
    if (termini && termini->inizio == QLatin1String("DD") && !d.inizioAlternativo.isValid()) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Indicare la data diversa di inizio calcolo delle scadenze"),
                           QStringLiteral("Generazione automatica scadenze"),
                           Avvisi::Icona::Avviso);
        return false;
    }

    struct Saldato
    {
        Valuta importo;
        const char *effetto;
        const char *nota;
    };
    // The residual below subtracts these same seven amounts, so a new kind of settlement has to be
    // added in both places or the rows no longer add up to the total.
    const Saldato saldati[] = {
        {d.acconto, "CO", "Rilevaz. acconto"},
        {d.acconto2, "CO", "Rilevaz. acconto 2"},
        {d.ritenuta1, "RD", "Rilevaz. ritenuta 1"},
        {d.ritenuta2, "RD", "Rilevaz. ritenuta 2"},
        {d.abbuono, "RD", "Rilevaz. abbuono"},
        {d.omaggi, "CO", "Rilevaz. omaggi"},
        {d.splitPayment, "RD", "Rilevaz. Split Payment"},
    };
    // Each non-zero amount becomes a row due on the document date with paid equal to due, so it is
    // born settled and carries no stamp.
    for (const auto &s : saldati)
        if (!s.importo.zero()
            && !scriviRiga(db,
                           d,
                           cliFor,
                           d.data,
                           QString::fromLatin1(s.effetto),
                           s.importo,
                           s.importo,
                           {},
                           QString::fromLatin1(s.nota),
                           token))
            return errore(QStringLiteral("Ho avuto problemi nella generazione delle scadenze."));

    if (termini) {
        // A total of 1000 with a deposit of 200 gives one settled row of 200 and instalments
        // adding up to 800.
        const Valuta residuo = d.totale - d.acconto - d.acconto2 - d.omaggi - d.splitPayment - d.ritenuta1 - d.ritenuta2
                               - d.abbuono;
        const QDate inizio = termini->inizio == QLatin1String("DD") ? d.inizioAlternativo : d.data;
        const auto rate = CalcolaRate(*termini,
                                      cliFor.esclusioni,
                                      bolli,
                                      residuo,
                                      d.iva,
                                      d.spese,
                                      GetDecimaliValuta(db, d.valuta),
                                      inizio);
        // Instalments start with nothing paid and a null note, unlike the settled rows above; one
        // failure abandons the whole document before the commit.
        for (const auto &r : rate)
            if (!scriviRiga(db,
                            d,
                            cliFor,
                            r.scadenza,
                            termini->tipo,
                            r.importo,
                            {},
                            r.bollo,
                            QVariant(QMetaType::fromType<QString>()),
                            token))
                return errore(QStringLiteral("Ho avuto problemi nella generazione delle scadenze."));
    }
    if (!tr.commit())
        return errore(QStringLiteral("Ho avuto problemi nella generazione delle scadenze."));
    avvisi().cursoreAttesa(false);
    return true;
}
