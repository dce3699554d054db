/*
 * Computes the totals of a document from its header, its rows and a context of rates, payment
 * terms and fixed amounts. LeggiContestoTotali prepares that context; CalcolaTotali then gathers
 * the rows into VAT slots and derives from them discounts, expense shares, VAT, stamps and the
 * amount to pay. A per-thread flag, raised by the amount conversions, makes an out-of-range amount
 * refuse the whole result, so CalcolaTotali resets it at both ends and writes its totals only on
 * success. The last functions store the VAT table as fixed-width text and read it back by
 * position.
 */
#include "documents/TotaliDocumento.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/db/MemoriaLetture.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "rules/GenerazioneScadenze.h"

#include <QHash>

#include <cmath>
#include <memory>
#include <utility>

namespace {

double numero(Valuta v)
{
    return v.toDouble();
}

// Counts the digits after the comma in a formatted zero: "0,00" has four characters and the comma
// at index 1, which gives 4 - 1 - 1 = 2.
int decimaliDocumento(const QString &codiceValuta)
{
    const QString t = FormattaImporto(Valuta(), codiceValuta);
    const int virgola = t.indexOf(QLatin1Char(','));
    return virgola < 0 ? 0 : int(t.size() - virgola - 1);
}

Valuta convertito(Valuta importo, const TestataDocumento &t)
{
    double cambio = t.cambio;
    return MoltiplicaImportoPerCambio(importo, cambio);
}

// Both masks give 14 characters while the number fits them, because TabellaIvaDaTesto finds a
// field by position. A minus sign takes the place of one leading digit: 22 gives "0000000022,000"
// and -12.5 gives "-000000012,500".
QString campoTabella(double v)
{
    if (v < 0)
        return QStringLiteral("-") + FormattaMaschera(-v, QStringLiteral("000000000.000"));
    return FormattaMaschera(v, QStringLiteral("0000000000.000"));
}

// Set by the conversions of one computation of the totals: an amount beyond the currency's
// range, which must refuse the totals instead of becoming 0.
thread_local bool g_fuoriIntervallo = false;

// The 0 returned for an amount out of range is only a placeholder: the raised flag makes
// CalcolaTotali discard the result.
Valuta importoControllato(double v)
{
    const auto c = Valuta::daDoubleControllato(v);
    if (!c)
        g_fuoriIntervallo = true;
    return c.value_or(Valuta());
}

// The discounts compound instead of adding up: 10, 5 and 2 percent give 0.9 * 0.95 * 0.98 =
// 0.8379, not 0.83.
double sconti(const TestataDocumento &t)
{
    return (1 - t.scontoCliente / 100) * (1 - t.scontoCliente2 / 100) * (1 - t.scontoPagamento / 100);
}

} // namespace

Valuta ImportoDocumento(Valuta importo, const QString &codiceValuta)
{
    return ArrotondaValuta(importo, codiceValuta);
}

Valuta ImportoDocumento(double importo, const QString &codiceValuta)
{
    // The range is tested before rounding, so that an excessive value raises the flag instead of
    // reaching ArrotondaImporto; the rounded value is tested again because rounding can push it
    // over the limit.
    if (!Valuta::daDoubleControllato(importo))
        return importoControllato(importo);
    return importoControllato(ArrotondaImporto(importo, codiceValuta));
}

Valuta ImpostaSlotIva(const SlotIvaDocumento &slot, const QString &codiceValuta)
{
    return ImportoDocumento(slot.iva, codiceValuta);
}

// Adds slot amounts already rounded, which can differ from rounding the sum: with two decimals,
// 10.004 twice gives 20.00, not 20.01.
Valuta ImpostaTabellaIva(const TabellaIva &tabella, const QString &codiceValuta)
{
    Valuta iva;
    for (const auto &s : tabella)
        iva += ImpostaSlotIva(s, codiceValuta);
    return iva;
}

double CalcolaTotaleQuantita(const QList<RigaDocumento> &righe)
{
    double q = 0;
    for (const auto &r : righe)
        q += r.quantita;
    return q;
}

// Gathers the rows by VAT code, in order of first appearance. Rows with a blank code are left out,
// so their amount reaches neither the slots nor the goods total. On false the table is only partly
// filled and must not be used.
bool CalcolaTabellaIva(const QList<RigaDocumento> &righe, bool scorporoIva, const ContestoTotali &c, TabellaIva &t)
{
    t = TabellaIva{};
    for (const auto &r : righe) {
        QString codice = r.codiceIva.trimmed();
        if (codice.isEmpty())
            continue;
        // The lookup takes the code by reference and may rewrite it, so it has to run before the
        // search below, which compares the rewritten code.
        const float aliquota = c.aliquota(codice);
        double importo = numero(r.importo);
        if (scorporoIva)
            importo = importo / (1 + double(aliquota) / 100);
        SlotIvaDocumento *slot = nullptr;
        for (auto &s : t)
            if (!s.libero() && FormattaMaschera(s.codice, QStringLiteral("000")) == codice) {
                slot = &s;
                break;
            }
        if (!slot)
            for (auto &s : t)
                if (s.libero()) {
                    slot = &s;
                    break;
                }
        if (!slot) {
            avvisi().beep();
            avvisi().messaggio(QStringLiteral("Impossibile gestire piu' di 5 codici IVA."),
                               c.titolo,
                               Avvisi::Icona::Informazione);
            return false;
        }
        slot->codice = codice.toDouble();
        slot->aliquota = aliquota;
        slot->imponibile += importo;
    }
    return true;
}

Valuta CalcolaOmaggi(const TestataDocumento &testata, const QList<RigaDocumento> &righe, const ContestoTotali &c)
{
    // A gift of series 8 leaves its VAT to the seller, one of series 9 charges it: with prices
    // VAT included the row amount already holds that VAT, which is then not added again (series
    // 8) or taken out (series 9).
    double totale = 0;
    for (const auto &r : righe) {
        QString codice = r.codiceIva.trimmed();
        const bool otto = codice.startsWith(QLatin1Char('8'));
        if (!otto && !codice.startsWith(QLatin1Char('9')))
            continue;
        const double aliquota = double(c.aliquota(codice));
        const double importo = numero(r.importo);
        // For a net value of 100 at 22 percent: with VAT included the row holds 122, which counts
        // as 122 in series 8 and 100 in series 9; with VAT excluded the row holds 100, which
        // counts as 122 and 100. Taken off the amount to pay, this leaves the customer nothing for
        // series 8 and the VAT of 22 for series 9.
        if (testata.scorporoIva)
            totale += otto ? importo : importo / (1 + aliquota / 100);
        else
            totale += otto ? importo * (1 + aliquota / 100) : importo;
    }
    return ImportoDocumento(totale * sconti(testata), testata.valuta);
}

// The exempt amount is compared after the three discounts, and an amount equal to the converted
// minimum already bears the stamp.
Valuta BolliPerEsenzioni(const TestataDocumento &testata, const QList<RigaDocumento> &righe, const ContestoTotali &c)
{
    double esente = 0;
    for (const auto &r : righe) {
        QString codice = r.codiceIva.trimmed();
        if (codice.isEmpty() || !c.fattureEsenti(codice))
            continue;
        // Zero-rate gift codes never count towards the exempt amount.
        QString tre = codice;
        const float aliquota = c.aliquota(tre);
        if ((tre.startsWith(QLatin1Char('8')) || tre.startsWith(QLatin1Char('9'))) && aliquota == 0)
            continue;
        esente += numero(r.importo);
    }
    esente *= sconti(testata);
    // Without an exempt amount there is no exempt invoice, whatever the minimum (0 included).
    if (esente > 0 && esente >= numero(convertito(c.importiFissi.importoMinimoFattura, testata)))
        return convertito(c.importiFissi.bolloFatturaEsente, testata);
    return {};
}

// Adds the stamps on the instalments to the stamp for exempt rows. totaleDocumento must be the
// total before stamps, and t.omaggi must already hold the computed gifts, which
// CalcolaTotaliDocumento puts into a copy of the header.
Valuta CalcolaBolli(const TestataDocumento &t,
                    const QList<RigaDocumento> &righe,
                    const TabellaIva &tabella,
                    Valuta totaleDocumento,
                    const ContestoTotali &c)
{
    if (righe.isEmpty() || !t.addebitoBolli)
        return {};
    Valuta risultato;
    if (c.pagamento.trovato) {
        // The VAT as the due-date text splits it, so both give the same instalments.
        const Valuta V = ImpostaTabellaIva(tabella, t.valuta);
        const Valuta a = totaleDocumento - ImportoDocumento(t.acconto, t.valuta)
                         - ImportoDocumento(t.acconto2, t.valuta) - ImportoDocumento(t.omaggi, t.valuta)
                         - t.ritenute[0].importo - t.ritenute[1].importo - ImportoDocumento(t.abbuono, t.valuta);
        TerminiPagamento termini;
        termini.tipo = c.pagamento.tipo.trimmed().toUpper();
        termini.rate = c.pagamento.numeroRate == 0 ? 1 : c.pagamento.numeroRate;
        termini.primaRata = c.pagamento.flagPrimaRata.trimmed().toUpper();
        if ((termini.primaRata == QLatin1String("IV") || termini.primaRata == QLatin1String("SS"))
            && termini.rate == 1) {
            avvisi().beep();
            avvisi().messaggio(QStringLiteral("Calcolo delle scadenze incompleto, il pagamento deve avere almeno "
                                              "2 rate!"),
                               c.titolo,
                               Avvisi::Icona::Avviso);
        }
        // The stamps of the same instalments the due-date text shows, on fixed amounts brought
        // into the document currency; a step of 0 rounds to the currency's unit.
        const int decimali = decimaliDocumento(t.valuta);
        ImportiBolli bolli;
        for (int j = 0; j < 7; ++j) {
            bolli.finoA[j] = convertito(c.importiFissi.finoA[j], t);
            bolli.importo[j] = convertito(c.importiFissi.importo[j], t);
        }
        bolli.bolloTratta = c.importiFissi.bolloTrattaItaliana;
        bolli.arrotondamentoTratta = convertito(c.importiFissi.arrotondamentoBolloTratta, t);
        // Valuta counts ten-thousandths, so with 2 decimals the step is 10^(4 - 2) = 100 raw
        // units, or 0.01; with no decimals it is 10000, or 1.
        if (bolli.arrotondamentoTratta.zero())
            bolli.arrotondamentoTratta = Valuta::daGrezzo(
                qint64(std::llround(std::pow(10.0, 4 - std::clamp(decimali, 0, 4)))));
        bolli.minimoTratta = convertito(c.importiFissi.valoreMinimoBolloTratta, t);
        const Valuta spese = t.speseTrasporto + t.speseIncasso;
        for (const Rata &r : CalcolaRate(termini, {}, bolli, a, V, spese, decimali, t.data))
            risultato += r.bollo;
    }
    return risultato + BolliPerEsenzioni(t, righe, c);
}

bool CalcolaTotaliDocumento(const TestataDocumento &t,
                            const QList<RigaDocumento> &righe,
                            const ContestoTotali &c,
                            TotaliDocumento &out)
{
    // Every amount shown or stored is rounded once, from its exact value, to the currency's
    // decimals: the slots stay unrounded, each slot's VAT is rounded by itself.
    TotaliDocumento r;
    // Only the VAT table is taken from out, so CalcolaTabellaIva must have filled it; the other
    // totals start afresh.
    r.tabella = out.tabella;
    const bool incassoSeparato = !c.codiceIvaSpeseIncasso.trimmed().isEmpty();
    // With a VAT code of their own, collection expenses go whole to one slot; without it they are
    // spread with the other expenses. One of the two amounts is therefore always 0.
    const Valuta incasso = incassoSeparato ? t.speseIncasso : Valuta();
    const Valuta incassoRipartito = incassoSeparato ? Valuta() : t.speseIncasso;
    Valuta totaleIva;
    double merce = 0, netto = 0;
    r.omaggi = CalcolaOmaggi(t, righe, c);
    for (auto &s : r.tabella) {
        // The customer discounts lead to imponibile2, the payment discount to imponibile3: 1000
        // with 10, 5 and 2 percent becomes 900, 855 and then 837.90.
        s.imponibile2 = s.imponibile - s.imponibile / 100 * t.scontoCliente;
        s.imponibile2 = s.imponibile2 - s.imponibile2 / 100 * t.scontoCliente2;
        s.imponibile3 = s.imponibile2 - s.imponibile2 / 100 * t.scontoPagamento;
        merce += s.imponibile;
        netto += s.imponibile3;
    }
    r.totaleMerce = ImportoDocumento(merce, t.valuta);
    const Valuta daRipartire = t.speseTrasporto + t.speseAccessorie + incassoRipartito + t.speseVarie;
    // Expenses follow each slot's share of the net goods: 20 on nets of 300 and 100 gives 20 / 400
    // = 0.05, hence 15 and 5. The test for 0 avoids the division, and the slots then take no
    // share.
    const double rapporto = Valuta::daDouble(netto).zero() ? 0 : numero(daRipartire) / netto;
    bool incassoPosto = false;
    for (auto &s : r.tabella) {
        s.spese = s.imponibile3 * rapporto;
        // The slot is chosen by rate, not by code, and only the first match takes the expenses. A
        // free slot can match too, hence the code assignment below.
        if (!incassoPosto && float(s.aliquota) == c.aliquotaSpeseIncasso) {
            s.spese += numero(incasso);
            incassoPosto = true;
            // A free slot that takes the collection expenses takes their code too.
            if (s.libero() && !incasso.zero())
                s.codice = c.codiceIvaSpeseIncasso.trimmed().toDouble();
        }
        s.iva = (s.spese + s.imponibile3) * (s.aliquota / 100);
        totaleIva += ImpostaSlotIva(s, t.valuta);
        r.totaleImponibile += s.spese + s.imponibile3;
    }
    // No slot has the rate of the collection expenses, so they open one of their own; with no slot
    // free, out stays untouched.
    if (!incasso.zero() && !incassoPosto) {
        SlotIvaDocumento *libero = nullptr;
        for (auto &s : r.tabella)
            if (s.libero()) {
                libero = &s;
                break;
            }
        if (!libero) {
            avvisi().beep();
            avvisi().messaggio(QStringLiteral("Impossibile gestire piu' di 5 codici iva."),
                               c.titolo + QStringLiteral(" - Calcolo totali documento "),
                               Avvisi::Icona::Informazione);
            return false;
        }
        libero->codice = c.codiceIvaSpeseIncasso.trimmed().toDouble();
        libero->spese = numero(incasso);
        libero->imponibile = 0;
        libero->aliquota = c.aliquotaSpeseIncasso;
        libero->iva = (libero->spese + libero->imponibile) * libero->aliquota / 100;
        // Rounded like every other slot, so the total, the summary and the posting agree.
        totaleIva += ImpostaSlotIva(*libero, t.valuta);
        r.totaleImponibile += libero->spese;
    }
    r.totaleImposta = numero(totaleIva);
    double iva = numero(totaleIva);
    // Without rows the VAT of the expenses is worked out at the standard rate. It replaces the
    // slots' sum, so collection expenses already placed in a slot are not taxed twice.
    if (righe.isEmpty())
        iva = (numero(t.speseTrasporto) + numero(t.speseIncasso) + numero(t.speseAccessorie)) * c.aliquotaStandard
              / 100;
    const double totale = ((((iva + netto) + numero(t.speseTrasporto)) + numero(t.speseIncasso))
                           + numero(t.speseAccessorie))
                          + numero(t.speseVarie);
    Valuta totaleDocumento = ImportoDocumento(totale, t.valuta);
    TestataDocumento conOmaggi = t;
    conOmaggi.omaggi = r.omaggi;
    const Valuta bolli = ImportoDocumento(CalcolaBolli(conOmaggi, righe, r.tabella, totaleDocumento, c), t.valuta);
    totaleDocumento += bolli;
    Valuta split;
    // VAT under split payment stays in the document total but comes off the amount to pay: a total
    // of 122 with 22 of such VAT leaves 100.
    for (const auto &s : r.tabella)
        if (!s.libero() && c.splitPayment(FormattaMaschera(s.codice, QStringLiteral("000"))))
            split += ImpostaSlotIva(s, t.valuta);
    const Valuta daPagare = totaleDocumento - t.ritenute[0].importo - t.ritenute[1].importo
                            - ImportoDocumento(t.abbuono, t.valuta) - r.omaggi - ImportoDocumento(t.acconto, t.valuta)
                            - ImportoDocumento(t.acconto2, t.valuta) - split;
    r.totaleSplitPayment = split;
    r.bolli = bolli;
    r.nettoMerce = ImportoDocumento(netto, t.valuta);
    r.totaleDocumento = totaleDocumento;
    r.totaleDaPagare = ImportoDocumento(daPagare, t.valuta);
    r.totaleQuantita = CalcolaTotaleQuantita(righe);
    out = r;
    return true;
}

bool CalcolaTotali(const TestataDocumento &testata,
                   const QList<RigaDocumento> &righe,
                   const ContestoTotali &c,
                   TotaliDocumento &totali,
                   bool *fuoriIntervallo)
{
    if (fuoriIntervallo)
        *fuoriIntervallo = false;
    // Sums of amounts stay well inside the range whatever VAT and expenses add: a document
    // beyond it is refused whole, never stored with a total of 0.
    double somma = std::fabs(numero(testata.speseTrasporto)) + std::fabs(numero(testata.speseIncasso))
                   + std::fabs(numero(testata.speseAccessorie)) + std::fabs(numero(testata.speseVarie));
    for (const auto &r : righe)
        somma += std::fabs(numero(r.importo));
    // Assigned, not only raised, so a flag left by an earlier conversion on this thread cannot
    // refuse this document.
    g_fuoriIntervallo = somma > LimiteSommaImporti;
    TotaliDocumento t;
    // The order is needed: the second step reads the table the first fills. The flag is tested
    // again because a conversion may raise it while both steps report success.
    bool ok = !g_fuoriIntervallo && CalcolaTabellaIva(righe, testata.scorporoIva, c, t.tabella)
              && CalcolaTotaliDocumento(testata, righe, c, t) && !g_fuoriIntervallo;
    if (g_fuoriIntervallo) {
        if (fuoriIntervallo)
            *fuoriIntervallo = true;
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Errore di OVERFLOW!"), c.titolo, Avvisi::Icona::Avviso);
        ok = false;
    }
    g_fuoriIntervallo = false;
    if (!ok)
        return false;
    totali = t;
    return true;
}

ContestoTotali LeggiContestoTotali(DatabaseAzienda &db,
                                   const ParametriDocumento &parametri,
                                   const TestataDocumento &testata,
                                   const QString &titolo)
{
    ContestoTotali c;
    // The context keeps this pointer in its functions, so the database must outlive it.
    DatabaseAzienda *d = &db;
    // Each code read once per computation: a document's rows share a few codes, and a window
    // shows its totals outside any batch's read memory.
    struct Codici
    {
        QHash<QString, std::pair<QString, float>> aliquote;
        QHash<QString, bool> split, esenti;
    };
    auto letti = std::make_shared<Codici>();
    c.aliquota = [d, letti](QString &codice) {
        // A hit must also hand back the rewritten code, otherwise a later row could be grouped
        // under a different code than the first one.
        if (const auto it = letti->aliquote.constFind(codice); it != letti->aliquote.cend()) {
            codice = it->first;
            return it->second;
        }
        const QString dato = codice;
        // The counter of failed statements tells a real answer from one given after a database
        // error: if it has moved, the value is used once but not remembered, so the next row reads
        // again.
        const quint64 fallite = IstruzioniFallite();
        const float a = float(NumNullToZero(GetAliquotaIva(*d, codice)));
        if (IstruzioniFallite() == fallite)
            letti->aliquote.insert(dato, {codice, a});
        return a;
    };
    const auto flag =
        [d](QHash<QString, bool> &h, const QString &codice, bool (*leggi)(DatabaseAzienda &, const QString &)) {
            if (const auto it = h.constFind(codice); it != h.cend())
                return *it;
            const quint64 fallite = IstruzioniFallite();
            const bool v = leggi(*d, codice);
            if (IstruzioniFallite() == fallite)
                h.insert(codice, v);
            return v;
        };
    c.splitPayment = [flag, letti](const QString &codice) { return flag(letti->split, codice, IsSplitPaymentIva); };
    c.fattureEsenti = [flag, letti](const QString &codice) { return flag(letti->esenti, codice, IsFattureEsentiIva); };
    c.codiceIvaSpeseIncasso = parametri.codiceIvaSpeseIncasso;
    c.aliquotaSpeseIncasso = parametri.aliquotaIvaSpeseIncasso;
    c.aliquotaStandard = parametri.aliquotaIvaStandard;
    c.importiFissi = parametri.importiFissi;
    c.titolo = titolo;
    const QString codice = testata.codicePagamento.trimmed();
    if (codice.isEmpty())
        return c;
    // Once per batch while a MemoriaLetture is open: no batch writes the payment terms.
    c.pagamento = MemoriaLetture::unaVolta(
        db, MemoriaLetture::Ambito::Tutte, QStringLiteral("PagamentoTotali\x01") + codice, [&] {
            PagamentoTotali p;
            Query q(db);
            // A failed read or an unknown code leaves trovato unset, and CalcolaBolli then skips
            // the instalment stamps.
            if (q.esegui(QStringLiteral(
                             "SELECT \"Tipo Pagamento\", \"Flag prima rata\", \"Numero Rate\" FROM \"Pagamenti\" "
                             "WHERE \"Codice Pagamento\" = ?"),
                         {codice})
                && q.next()) {
                p.trovato = true;
                p.tipo = q.valore(0).isNull() ? QString() : q.valore(0).toString();
                p.flagPrimaRata = q.valore(1).isNull() ? QStringLiteral("NO") : q.valore(1).toString();
                p.numeroRate = q.valore(2).isNull() ? 1 : q.valore(2).toInt();
            }
            return p;
        });
    return c;
}

// Writes three fields per slot, 42 characters. Discounts, expenses and VAT are not stored, so a
// table read back holds just code, undiscounted amount and rate.
QString TestoTabellaIva(const TabellaIva &t)
{
    QString s;
    for (const auto &slot : t)
        s += campoTabella(slot.codice) + campoTabella(slot.imponibile) + campoTabella(slot.aliquota);
    return s;
}

namespace {

// A field as TestoTabellaIva writes it (sign, digits, decimal comma; blanks around) read
// straight from its digits, which gives the double the general reading gives; anything else
// read as NumNullToZero reads it.
double campoTabellaIva(QStringView campo)
{
    static constexpr double Potenze[]
        = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    QStringView c = campo;
    while (c.startsWith(u' '))
        c = c.mid(1);
    while (c.endsWith(u' '))
        c.chop(1);
    const bool negativo = c.startsWith(u'-');
    if (negativo)
        c = c.mid(1);
    while (c.startsWith(u' '))
        c = c.mid(1);
    quint64 m = 0;
    int cifre = 0, decimali = 0;
    bool virgola = false;
    for (const QChar q : c) {
        const char16_t x = q.unicode();
        // Stops at 15 digits, leading zeros included, so that m stays exact; a longer number takes
        // the general reading. For "0000000022,500" m is 22500 with 3 decimals, giving 22.5.
        if (x >= u'0' && x <= u'9' && cifre < 15) {
            m = m * 10 + (x - u'0');
            ++cifre;
            decimali += virgola ? 1 : 0;
        } else if (x == u',' && !virgola) {
            virgola = true;
        } else if (x != u'.' || virgola) { // a point before the comma groups thousands
            return NumNullToZero(campo.toString());
        }
    }
    if (cifre == 0)
        return NumNullToZero(campo.toString());
    // Both exact below 2^53 and 10^15: their quotient is the decimal value correctly rounded.
    const double v = double(m) / Potenze[decimali];
    return negativo ? -v : v;
}

} // namespace

TabellaIva TabellaIvaDaTesto(const QString &testo)
{
    TabellaIva t{};
    // Slot k starts at character 42 * k, its field i 14 * i further on: the rate of the second
    // slot is at 42 + 28 = 70. Past the end of a short text the field is empty and reads like a
    // blank one.
    const auto campo = [&](int k, int i) { return campoTabellaIva(QStringView(testo).mid(42 * k + 14 * i, 14)); };
    for (int k = 0; k < 5; ++k) {
        t[k].codice = double(ArrotondaIntero(campo(k, 0)));
        t[k].imponibile = campo(k, 1);
        t[k].aliquota = campo(k, 2);
    }
    return t;
}
