/*
 * Draws bills one below the other on a page, each as a block placed relative to a running vertical
 * position. The caller starts the document once and then passes the bills one at a time; the page
 * changes by itself when the set number has been reached. For each bill the blank form comes
 * first, if the settings ask for it, then the company heading, then the data, so that the text
 * lies over the coloured boxes. Position and count on the page are shared state that only the
 * start and the bill routine change.
 */
#include "receivables/StampaEffetti.h"

#include "core/Formattazione.h"
#include "core/ImportoInLettere.h"
#include "core/Sessione.h"
#include "printing/clsVelograf.h"

namespace {

const QString Courier = QStringLiteral("Courier New");

// An invalid date prints as nothing, leaving its space on the form blank.
QString dataEffetto(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

// The printer is held by reference and must outlive this object; settings and company data are
// copied, so later changes to the caller's own have no effect here.
StampaEffetti::StampaEffetti(clsVelograf &v,
                             const ImpostazioniEffetti &impostazioni,
                             const AziendaEffetti &azienda,
                             const QDate &emissione)
    : m_v(v)
    , m_imp(impostazioni)
    , m_azienda(azienda)
    , m_dataEmissione(emissione)
{
    // The page test in stampa compares for equality with a count that starts at 0: a setting of 0
    // would turn the page before the first bill, and a negative one would not match at all.
    if (m_imp.effettiPerPagina < 1)
        m_imp.effettiPerPagina = 1;
}

// Must run before the first bill. It also resets position and count, so the same object can begin
// another document.
void StampaEffetti::inizia()
{
    InizializzaStampante(m_v);
    m_v.setOffsetX(3);
    m_v.setOffsetY(6);
    m_y = 0;
    m_sullaPagina = 0;
}

// Takes y from the top of the current bill and adds the bill's own position, so the same
// coordinates serve each place on the page.
void StampaEffetti::testo(double x, double y, const QString &t)
{
    m_v.setCurrentX(x);
    m_v.setCurrentY(m_y + y);
    m_v.DrawText(t);
}

// Without a name the current face stays in use and just size and weight change. After a switch to
// another face the caller must therefore name Courier again.
void StampaEffetti::carattere(double punti, bool grassetto, const QString &nome)
{
    if (!nome.isEmpty())
        m_v.setFontName(nome);
    m_v.setFontSize(punti);
    m_v.setFontBold(grassetto);
}

void StampaEffetti::stampa(const EffettoDaEmettere &e, const BancaRiba &banca)
{
    // A full page is closed only when another bill follows: no empty last page.
    if (m_sullaPagina == m_imp.effettiPerPagina) {
        m_v.NewPage();
        m_y = 0;
        m_sullaPagina = 0;
    }
    const QString tipo = e.tipo.toUpper();
    carattere(10, false, Courier);
    // The count is still that of the bills already on the page, so the first and second get the
    // cut marks and a third does not.
    if (m_imp.foglioBianco)
        modulo(tipo, e.simbolo, m_sullaPagina < 2);
    intestazione(tipo);
    dati(e, banca);
    ++m_sullaPagina;
    // The second bill starts at 96 and the third at 192.
    m_y += 96;
}

// Draws the empty form. "RB" has its own boxes and captions; the other kinds share the second
// branch. The outer frames, the bank lines and the signature captions are common to both.
void StampaEffetti::modulo(const QString &tipo, const QString &simbolo, bool taglio)
{
    const QRgb coloreTipo = tipo == QLatin1String("TR") ? m_imp.coloreTratte : m_imp.coloreRicevute;
    // The three helpers add the bill's position to both ends: a plain line, a filled box and an
    // outlined box.
    const double y = m_y;
    const auto linea = [this, y](double x1, double y1, double x2, double y2) { m_v.DrawLine(x1, y + y1, x2, y + y2); };
    const auto pieno = [this, y](double x1, double y1, double x2, double y2, QRgb c) {
        m_v.DrawLine(x1, y + y1, x2, y + y2, c, QStringLiteral("BF"));
    };
    const auto riquadro = [this, y](double x1, double y1, double x2, double y2) {
        m_v.DrawLine(x1, y + y1, x2, y + y2, std::nullopt, QStringLiteral("B"));
    };

    // The frames and the common boxes first: the captions of each kind that lie inside a filled
    // box stay visible over it.
    m_v.setDrawStyle(0);
    m_v.setDrawWidth(4);
    riquadro(1, 1, 203, 50);
    riquadro(1, 52, 203, 82);
    m_v.setDrawWidth(1);
    pieno(156, 1, 199, 11, coloreTipo);
    linea(59, 1, 59, 50);
    linea(59, 52, 59, 82);
    // Four writing lines in the lower left box, where the collecting bank goes.
    for (double h : {60, 65, 70, 75})
        linea(3, h, 58, h);
    pieno(63, 52, 151, 80, coloreTipo);
    linea(153, 68, 199, 68);

    if (tipo == QLatin1String("RB")) {
        pieno(110, 1, 153, 11, m_imp.coloreRicevute);
        linea(112, 21, 199, 21);
        linea(60, 26, 199, 26);
        linea(91, 35, 199, 35);
        linea(60, 39, 71, 39);
        carattere(10, true);
        testo(61, 7, QStringLiteral("RICEVUTA N."));
        carattere(7, true);
        testo(111, 5, QStringLiteral("Data di"));
        testo(111, 8, QStringLiteral("pagamento"));
        carattere(9, false);
        testo(60, 18, QStringLiteral("Riceviamo la somma di ") + simbolo);
        testo(60, 32, QStringLiteral("versata a mezzo"));
        carattere(7, false);
        testo(60, 36, QStringLiteral("A SALDO"));
        testo(59, 39, QStringLiteral("IN CONTO"));
        carattere(8, false);
        testo(10, 53, QStringLiteral("INCASSATE TRAMITE"));
        carattere(8, true);
        testo(65, 53, QStringLiteral("EGR. SIG/SPETT."));
    } else {
        pieno(61, 1, 153, 11, m_imp.coloreTratte);
        carattere(7, true);
        testo(82, 1, QStringLiteral("Luogo e data di emissione"));
        pieno(64, 35, 202, 40, m_imp.coloreTratte);
        // The thick pen draws an open bracket at the left of the payment sentence, then goes back
        // to 1 for the lines that follow.
        m_v.setDrawWidth(4);
        linea(63, 16, 68, 16);
        linea(63, 16, 63, 24);
        linea(63, 24, 87, 24);
        m_v.setDrawWidth(1);
        riquadro(147, 43, 202, 49);
        carattere(8, false);
        testo(10, 53, QStringLiteral("PAGABILE PRESSO"));
    }

    carattere(8, true);
    testo(170, 70, QStringLiteral("FIRMA"));
    carattere(7, false);
    testo(165, 73, QStringLiteral("(bolli a tergo)"));
    carattere(9, false);
    if (taglio) {
        // The cut line at 93 falls between the end of this form at 82 and the next one at 96. The
        // line style is put back at once, otherwise the scissors and the next form would be drawn
        // with it.
        m_v.setDrawStyle(1);
        linea(0, 93, 200, 93);
        m_v.setDrawStyle(0);
        m_v.setDrawWidth(1);
        linea(2, 92, 12, 95);
        linea(2, 94, 12, 91);
        // DrawCircle is called directly, without a helper, so the bill's position has to be added
        // here.
        m_v.DrawCircle(1, y + 91, 1);
        m_v.DrawCircle(1, y + 95, 1);
    }
    // Written last because it lies over the filled box of the debtor, which would cover it if
    // drawn later.
    if (tipo != QLatin1String("RB")) {
        carattere(9, true);
        testo(65, 53, QStringLiteral("NOME ED INDIRIZZO DEL DEBITORE"));
    }
}

void StampaEffetti::intestazione(const QString &tipo)
{
    const AziendaEffetti &a = m_azienda;
    const int n = int(a.ragioneSociale.size());
    // Longer names get smaller type to stay inside the left box: up to 19 characters 10 points,
    // from 20 to 30 characters 9, beyond that 7. The other company lines use the same size.
    const double punti = n < 20 ? 10 : n <= 30 ? 9 : 7;
    carattere(punti, true, Courier);
    testo(2, 7, a.ragioneSociale);
    if (tipo == QLatin1String("TR"))
        testo(85, 28, a.ragioneSociale);
    carattere(punti, false);
    if (!a.rappresentante.isEmpty())
        testo(2, 11, a.rappresentante);
    if (!a.indirizzo.isEmpty())
        testo(2, 14, a.indirizzo);
    // Gives "00100 - Roma (RM)"; a missing postcode or province takes its separator or parentheses
    // away with it.
    testo(2,
          17,
          (a.cap.isEmpty() ? QString() : a.cap + QStringLiteral(" - ")) + a.citta
              + (a.provincia.isEmpty() ? QString() : QStringLiteral(" (") + a.provincia + QLatin1Char(')')));
    // On a bill of exchange the city is the place of issue, printed on the same height as the date
    // that dati adds.
    if (tipo == QLatin1String("TR")) {
        carattere(punti, true);
        testo(65, 5, a.citta);
        carattere(punti, false);
    }
    if (!a.partitaIva.isEmpty())
        testo(2, 20, QStringLiteral("P.IVA ") + a.partitaIva);
    if (!a.codiceFiscale.isEmpty())
        testo(2, 23, QStringLiteral("C.F. ") + a.codiceFiscale);
    if (!a.telefono.isEmpty())
        testo(2, 26, QStringLiteral("Tel. ") + a.telefono);
    if (!a.fax.isEmpty())
        testo(2, 29, QStringLiteral("Fax  ") + a.fax);
    carattere(10, false);
}

// Writes the variable data at the points where the form has its boxes, so coordinates here and in
// modulo must change together. Pre-printed forms depend on the same positions.
void StampaEffetti::dati(const EffettoDaEmettere &e, const BancaRiba &banca)
{
    const QString tipo = e.tipo.toUpper();
    const QString importoDocumento = FormattaImporto(e.importoDocumento, e.codiceValuta);
    // The words say the figure printed beside them.
    const QString lettere = NumeroInLettere(ArrotondaValuta(e.importo, e.codiceValuta));
    if (tipo == QLatin1String("RB")) {
        carattere(9, false, Courier);
        testo(93, 7, QString::number(e.numero));
        carattere(9, true);
        testo(130, 7, dataEffetto(e.scadenza));
        carattere(9, false);
        testo(73, 38, QStringLiteral("della ns. fattura n. "));
        testo(130, 38, QStringLiteral("del "));
        testo(155, 38, QStringLiteral("di ") + e.simbolo);
        carattere(9.5, false);
        testo(60, 23, lettere);
        // The narrow face serves the document reference, which has to fit before the date; Courier
        // is named again right after it.
        carattere(9, false, QStringLiteral("Arial Narrow"));
        testo(112, 37.5, e.riferimento);
        carattere(9, false, Courier);
        testo(92, 32, e.bancaAzienda + QLatin1Char('/') + e.agenziaAzienda + QLatin1Char(' ') + banca.descrizione);
        carattere(8, false);
        testo(137, 38, dataEffetto(e.dataDocumento));
        testo(172, 38, importoDocumento);
    } else {
        // Kinds other than "TR" are worded as a direct remittance.
        const bool tratta = tipo == QLatin1String("TR");
        carattere(9, true, Courier);
        testo(110, 5, dataEffetto(m_dataEmissione));
        carattere(9, false);
        testo(175, 18, QStringLiteral("(n. ") + QString::number(e.numero) + QLatin1Char(')'));
        testo(65,
              18,
              QStringLiteral("Al  ") + dataEffetto(e.scadenza)
                  + (tratta ? QStringLiteral("   pagherete  per  questa  cambiale  tratta")
                            : QStringLiteral("   pagherete  per  questa  rimessa diretta")));
        testo(64, 28, QStringLiteral("al/alla"));
        testo(168, 28, QStringLiteral("la somma di ") + e.simbolo);
        carattere(9.5, true);
        testo(65, 36, lettere);
        carattere(9, false, QStringLiteral("Arial Narrow"));
        testo(63, 45, QStringLiteral("Ns fat.n. ") + e.riferimento + QStringLiteral(" del "));
        testo(tratta ? 97 : 95,
              45,
              dataEffetto(e.dataDocumento) + QStringLiteral(" di ") + e.simbolo + QLatin1Char(' ') + importoDocumento);
        carattere(7, false, Courier);
        testo(148, 43, QStringLiteral("PER"));
        testo(148, 46, QStringLiteral("ACCETTAZIONE"));
        carattere(9, false);
    }

    const ImpostazioniAzienda &az = Sessione::corrente().azienda;
    carattere(12, true, Courier);
    testo(157, 6, e.simbolo);
    carattere(9, true);
    testo(170, 7, FormattaImporto(e.importo, e.codiceValuta));
    const double cambio = az.CambioFissoLireEuro;
    // The equivalent is printed just for bills in account currency, those without a currency code,
    // and a rate of 0 skips it, which also keeps the division below valid. At 1936.27, a bill of
    // 100.00 euro shows 193627 lire, and one of 193627 lire shows 100.00 euro.
    if (e.codiceValuta.isEmpty() && cambio != 0) {
        const QString conto = az.ValutaDiConto.trimmed().toUpper();
        if (conto == QLatin1String("E"))
            testo(143,
                  12,
                  QStringLiteral("Pari a LIT ")
                      + FormattaMaschera(e.importo.toDouble() * cambio, QStringLiteral("#,###,###,###")));
        else if (conto == QLatin1String("L"))
            testo(143,
                  12,
                  QStringLiteral("Pari ad EUR ")
                      + FormattaMaschera(e.importo.toDouble() / cambio, QStringLiteral("#,###,##0.00")));
    }
    carattere(9, false);
    // Padding to 6 leaves one blank after a five-digit code and makes the names of bank and branch
    // start at the same point on both lines.
    testo(7, 62, e.abi.leftJustified(6, QLatin1Char(' ')) + e.descrizioneBanca);
    testo(7, 67, e.cab.leftJustified(6, QLatin1Char(' ')) + e.descrizioneAgenzia);
    carattere(9, true);
    testo(66, 60, e.ragioneSociale);
    testo(66, 65, e.indirizzo);
    testo(66,
          70,
          (e.cap.isEmpty() ? QString() : e.cap + QStringLiteral(" - ")) + e.localita
              + (e.provincia.isEmpty() ? QString() : QStringLiteral(" (") + e.provincia + QLatin1Char(')')));
    testo(66, 75, QStringLiteral("P.I./C.F. ") + e.partitaIva);
    carattere(9, false);
}
