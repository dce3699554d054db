/*
 * Prints a stored list of bills, chosen by its number, in two forms. The first hands one SQL
 * statement to a stored layout and fills in the company data and number formats as parameters. The
 * second runs its own query and draws frame, heading, rows and total at fixed coordinates. Both
 * ask for the destination before they read the list, and both take the company data through the
 * same helper. In the drawn form the heading depends on bank data found in the first row, so it is
 * drawn from inside the row loop.
 */
#include "receivables/StampaDistinte.h"

#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ricerche/RicercheBanche.h"
#include "core/ricerche/RicercheTabelle.h"
#include "printing/ReportStampa.h"
#include "printing/StampaArchivio.h"
#include "printing/StampaTesto.h"
#include "printing/clsVelograf.h"
#include "receivables/clsDistinteEffetti.h"
#include "rules/ProgressiviScadenze.h"
#include "rules/CondizioniScadenziario.h"

#include <QDate>

namespace {

// Trims, cuts to n characters and pads on the right, so the column has the same width whatever the
// text: "Rossi" in 8 becomes "Rossi" and three blanks. The drawn rows rely on this to stay
// aligned.
QString sinistraDistinta(const QString &t, int n)
{
    return t.trimmed().left(n).leftJustified(n, QLatin1Char(' '));
}

// Same as above but padded on the left, for figures: "42" in 6 becomes four blanks and "42". The
// cut keeps the leading characters, so n must be wide enough for the longest figure expected.
QString destraDistinta(const QString &t, int n)
{
    return t.trimmed().left(n).rightJustified(n, QLatin1Char(' '));
}

// Company data as the prints show them; provincia already carries its parentheses.
struct DatiAziendaDistinta
{
    QString ragioneSociale, indirizzo, cap, citta, provincia;
};

// Copies the company record into the printed form. When the record cannot be read the fields stay
// empty and the print goes on without them.
DatiAziendaDistinta datiAziendaDistinta(DatabaseAzienda &db)
{
    DatiAziendaDistinta a;
    DatiAzienda d;
    if (GetDatiAzienda(db, d)) {
        a.ragioneSociale = d.ragioneSociale;
        a.indirizzo = d.indirizzo;
        a.cap = d.cap;
        a.citta = d.citta;
        // "MI" becomes "(MI)"; a blank province stays empty, so that no bare "()" is printed.
        a.provincia = d.provincia.trimmed().isEmpty() ? QString()
                                                      : QLatin1Char('(') + d.provincia.trimmed() + QLatin1Char(')');
    }
    return a;
}

} // namespace

// Builds the statement, asks the destination, connects the report, then binds the number and sets
// texts and formats before showing it. The inner joins keep the rows whose instalment still exists
// in the register; the left joins keep a row even when its bank, customer or currency is not
// found, with those columns Null.
bool StampaReportDistinta(DatabaseAzienda &db, qint32 numero, QObject *finestra)
{
    // A setting of "1" sorts the rows by the debtor's name; with another value they follow the row
    // number stored in the list. The text is appended to the statement, so both choices must stay
    // fixed literals.
    const QString ordine = LeggiRiferimento(db, QStringLiteral("Distinta Effetti - Ordina stampa per descrizione"))
                                   == QLatin1String("1")
                               ? QStringLiteral("d.\"Numero Distinta\", s.\"Ragione Sociale\"")
                               : QStringLiteral("d.\"Numero Distinta\", r.\"Progressivo Riga\"");
    // The bank's own row of the customers' banks names the bank, its agency row the branch.
    QString sql
        = QStringLiteral(
              "SELECT d.\"Numero Distinta\", d.\"Data Distinta\", d.\"Codice banca\" AS \"CodiceBancaAz\", "
              "d.\"Codice Agenzia\" AS \"CodiceAgenziaAz\", ba.\"descrizione\" AS \"DescrizioneBancaAz\", "
              "ba.\"Località\" AS \"LocalitaBancaAz\", ba.\"Codice ABI\" AS \"ABIBancaAz\", ba.\"Codice CAB\" AS "
              "\"CABBancaAz\", d.\"Tipo presentazione\", CASE d.\"Tipo presentazione\" WHEN '0' THEN 'Sconto' WHEN '1' "
              "THEN 'Incasso' WHEN '2' THEN 'S.B.F.' END AS \"DesTipoPresentazione\", r.\"Progressivo Riga\", "
              "r.\"Numero Progressivo\" AS \"NumEffetto\", s.\"Ragione Sociale\", c.\"Partita Iva\", c.\"Codice "
              "Fiscale\", s.\"Codice banca\", s.\"Codice Agenzia\", COALESCE(b.\"descrizione\", '') || '  ' || "
              "COALESCE(bc.\"descrizione\", '') AS \"DesBanca\", b.\"Codice ABI\", bc.\"Codice CAB\", bc.\"Codice "
              "BIC\", "
              "s.\"Data Scadenza\", s.\"Codice Valuta\", v.\"Descrizione valuta\", v.\"Simbolo valuta\", s.\"Cambio\", "
              "%1 AS \"Importo Scadenza\", s.\"Tipo di Effetto\", CASE s.\"Tipo di Effetto\" WHEN 'TR' THEN 'Tratta' "
              "WHEN "
              "'RB' "
              "THEN 'Ricevuta bancaria' WHEN 'AB' THEN 'Avviso bancario' WHEN 'RD' THEN 'Rimessa diretta' WHEN 'CO' "
              "THEN "
              "'Contanti' WHEN 'CE' THEN 'Cessioni' WHEN 'BO' THEN 'Bonifico' WHEN 'CT' THEN 'Contrassegno' WHEN 'AC' "
              "THEN 'Assegno circolare' WHEN 'RI' THEN 'RID' END AS \"DesTipoEffetto\", s.\"Numero Documento\", "
              "s.\"Serie\", s.\"Data Documento\" FROM \"Distinte\" d INNER JOIN \"Distinte Righe\" r ON "
              "r.\"Numero Distinta\" = d.\"Numero Distinta\" INNER JOIN \"Scadenziario\" s ON s.\"Numero Progressivo\" "
              "= "
              "r.\"Numero Progressivo\" LEFT JOIN \"Banche Clienti\" b ON b.\"Codice banca\" = s.\"Codice banca\" AND "
              "b.\"Codice Agenzia\" = ' ' LEFT JOIN \"Banche Clienti\" bc ON bc.\"Codice banca\" = s.\"Codice banca\" "
              "AND "
              "bc.\"Codice Agenzia\" = s.\"Codice Agenzia\" LEFT JOIN \"Anagrafica Clienti\" c ON c.\"Codice Cliente\" "
              "= "
              "s.\"Codice Cliente\" LEFT JOIN \"Banche Azienda\" ba ON ba.\"Codice banca\" = d.\"Codice banca\" AND "
              "ba.\"Codice Agenzia\" = d.\"Codice Agenzia\" LEFT JOIN \"Valute\" v ON v.\"Codice Valuta\" = s.\"Codice "
              "Valuta\" WHERE d.\"Numero Distinta\" = ? ORDER BY ")
              // Each amount as the list prints it, so that its total is the sum of the rows shown.
              .arg(CondizioniScadenziario::ImportoArrotondato(QStringLiteral("s.\"Importo Scadenza\""),
                                                              Sessione::corrente().azienda.DecimaliImporti))
          + ordine;
    clsVelograf v;
    v.setMostraReport(true);
    v.setTitoloReport(QStringLiteral("DISTINTA DEGLI EFFETTI"));
    v.setNomeReport(Ambiente::cartellaProgramma() + QStringLiteral("/Stampa distinta effetti.xml"));
    // A cancel leaves here, before the report is connected to the database.
    if (v.SelectPrintDestination() == 0)
        return false;
    ReportStampa report(v);
    if (!report.ConnectReportToDB(db, sql))
        return false;
    // Fills the single placeholder of the statement, the list number in the WHERE clause.
    report.ImpostaValori({numero});
    const DatiAziendaDistinta a = datiAziendaDistinta(db);
    report.SetTestoParametro(QStringLiteral("@denominazioneazienda"), a.ragioneSociale);
    report.SetTestoParametro(QStringLiteral("@indirizzoazienda"), a.indirizzo);
    report.SetTestoParametro(QStringLiteral("@capazienda"), a.cap);
    report.SetTestoParametro(QStringLiteral("@localitaazienda"), a.citta);
    report.SetTestoParametro(QStringLiteral("@provinciaazienda"), a.provincia);
    const Sessione &se = Sessione::corrente();
    // The mask uses the same number of decimals to which the statement rounds each amount; if the
    // two differed, the rows shown would no longer add up to the total shown.
    const QString maschera = MascheraDecimali(se.azienda.DecimaliImporti);
    report.SetOutputFormatCampo(QStringLiteral("txtImporto"), maschera);
    report.SetOutputFormatCampo(QStringLiteral("txtImportoTotale"), maschera);
    report.SetTestoParametro(QStringLiteral("@elaboratopresso"),
                             StampaArchivio::elaboratoPresso(QStringLiteral(" P.IVA: "), true));
    return report.ShowReport(finestra);
}

// Draws the list by hand. Rows come sorted by debtor and due date whatever the setting used by the
// layout, and the total is built up while the rows are drawn.
bool StampaDistintaBak(DatabaseAzienda &db, qint32 numero, QObject *finestra)
{
    clsVelograf v;
    if (v.SelectPrintDestination() == 0)
        return false;
    // The orientation is set before the area check, so that the check is made against the
    // landscape page.
    v.setOrientation(2);
    if (!VerificaAreaStampa(v, 20.96, 29.66))
        return false;
    // From here on each way out must switch the wait cursor off again: the failed query and the
    // normal end both do.
    avvisi().cursoreAttesa(true);
    InizializzaStampante(v);
    Query q(db);
    // Bank and branch names are taken from the instalment's own columns, not from the table of
    // customers' banks as in the report.
    if (!q.esegui(
            QStringLiteral(
                "SELECT d.\"Data Distinta\", d.\"Codice banca\" AS \"BancaAz\", d.\"Codice Agenzia\" AS "
                "\"AgenziaAz\", d.\"Tipo presentazione\", r.\"Numero Progressivo\", s.\"Ragione Sociale\", "
                "s.\"Codice banca\", s.\"Codice Agenzia\", COALESCE(s.\"Descrizione Banca\", '') || '  ' || "
                "COALESCE(s.\"Descrizione Agenzia\", '') AS \"DesBanca\", s.\"Data Scadenza\", s.\"Codice Valuta\", "
                "s.\"Importo Scadenza\", s.\"Tipo di Effetto\", s.\"Cambio\", s.\"Numero Documento\", s.\"Serie\" "
                "FROM \"Distinte\" d INNER JOIN \"Distinte Righe\" r ON r.\"Numero Distinta\" = d.\"Numero "
                "Distinta\" INNER JOIN \"Scadenziario\" s ON s.\"Numero Progressivo\" = r.\"Numero Progressivo\" "
                "WHERE d.\"Numero Distinta\" = ? ORDER BY s.\"Ragione Sociale\", s.\"Data Scadenza\""),
            {numero})) {
        // The cursor is restored and the started document dropped before the error is shown, so
        // that nothing half drawn is delivered.
        avvisi().cursoreAttesa(false);
        v.KillDoc();
        erroreNonGestito(db.ultimoErrore(), QStringLiteral("Distinta effetti"));
        return false;
    }
    const DatiAziendaDistinta a = datiAziendaDistinta(db);
    // The heading below captures these by reference and reads them when it is called; they are
    // filled at the first row and keep their values for the following pages.
    QString desBanca, abi, cab, presentazione;
    bool primo = true;
    // Draws the frame, the title and the column captions of one page. It needs the bank texts
    // already filled and the new page already started, since it prints the current page number. It
    // leaves a regular 9 point font for the rows.
    const auto intestazione = [&] {
        v.setDrawWidth(4);
        // The outer frame runs from 1 to 270 across and from 5 to 190 down, in a thick pen; the
        // inner lines mark off title, bank data and captions. The pen goes back to 1 before the
        // text.
        v.DrawLine(1, 5, 270, 5);
        v.DrawLine(270, 5, 270, 190);
        v.DrawLine(270, 190, 1, 190);
        v.DrawLine(1, 190, 1, 5);
        v.DrawLine(1, 15, 270, 15);
        v.DrawLine(1, 35, 270, 35);
        v.DrawLine(270, 35, 270, 42);
        v.DrawLine(270, 42, 1, 42);
        v.DrawLine(1, 42, 1, 35);
        v.setDrawWidth(1);
        v.setFontName(QStringLiteral("Courier New"));
        v.setFontSize(10);
        v.setFontBold(true);
        v.setCurrentX(5);
        v.setCurrentY(10);
        // The date is the day of printing.
        v.DrawText(QStringLiteral("DISTINTA DEGLI EFFETTI                 Azienda: ")
                   + sinistraDistinta(a.ragioneSociale, 40) + QStringLiteral("           Data: ")
                   + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  Pag. ")
                   + QString::number(v.page()));
        v.setCurrentX(15);
        v.setCurrentY(20);
        v.DrawText(QStringLiteral("    Distinta degli effetti               ") + sinistraDistinta(a.ragioneSociale, 40));
        v.setFontBold(false);
        v.setCurrentX(15);
        v.setCurrentY(25);
        v.DrawText(QStringLiteral("    Presentati al/alla:                  ") + a.indirizzo.trimmed()
                   + QLatin1Char(' ') + a.cap.trimmed() + QStringLiteral("  ") + a.citta.trimmed()
                   + QStringLiteral("  ") + sinistraDistinta(a.provincia, 4));
        v.setCurrentX(15);
        v.setCurrentY(30);
        v.DrawText(QStringLiteral("    ") + sinistraDistinta(desBanca, 36) + QStringLiteral(" ABI:") + abi
                   + QStringLiteral("          CAB: ") + cab + QStringLiteral("          Tipo di presentazione: ")
                   + presentazione);
        v.setFontSize(9);
        v.setFontBold(true);
        v.setCurrentX(2);
        v.setCurrentY(37);
        // Captions and row fields line up because both use the same fixed-pitch font and size. A
        // change to a field width in the row below needs the same shift here.
        v.DrawText(QStringLiteral("Prog. N.Eff. Debitore                  N.Fatt/Serie  Banca Debitore                 "
                                  "             Scadenza Val.         Importo Tipo eff."));
        v.setFontBold(false);
    };
    // Counts the rows of the current page: it is both the number printed at the start of a row and
    // the test for the page break, so the numbering restarts on each page.
    int contatore = 0;
    // The first row sits just under the caption box, which ends at 42.
    double y = 44;
    Valuta totale;
    while (q.next()) {
        // The company bank is the same for the whole list, so it is looked up once, at the first
        // row, and the first heading waits for it.
        if (primo) {
            // The result of the lookup is dropped on purpose: the heading is drawn whether or not
            // the bank is found.
            clsDistinteEffetti store(db);
            (void) store.LocalizzaDatiBancaAzienda(q.testo(QStringLiteral("BancaAz")),
                                                   q.testo(QStringLiteral("AgenziaAz")),
                                                   desBanca,
                                                   abi,
                                                   cab);
            presentazione = clsDistinteEffetti::GetDesTipoPresentazione(
                q.testo(QStringLiteral("Tipo presentazione")).trimmed().toInt());
            intestazione();
            primo = false;
        }
        ++contatore;
        const QString serie = q.testo(QStringLiteral("Serie")).trimmed();
        QString abiCab;
        {
            QString a1, c1;
            GetBancaClienteDaABICAB(db,
                                    q.testo(QStringLiteral("Codice banca")),
                                    q.testo(QStringLiteral("Codice Agenzia")),
                                    a1,
                                    c1);
            // ABI and CAB have five digits each, so "12345/67890" fills the 11 characters of its
            // column. With both missing the column stays blank instead of showing a lone slash.
            if (!a1.isEmpty() || !c1.isEmpty())
                abiCab = a1 + QLatin1Char('/') + c1;
        }
        const QString codiceValuta = q.testo(QStringLiteral("Codice Valuta")).trimmed();
        // An empty currency code means the account currency, whose symbol comes from the company
        // settings and needs no lookup.
        const QString simbolo = codiceValuta.isEmpty() ? Sessione::corrente().azienda.SimboloValutaConto
                                                       : GetSimboloValuta(db, codiceValuta);
        const Valuta importo = q.valuta(QStringLiteral("Importo Scadenza"));
        const QDate scadenza = q.data(QStringLiteral("Data Scadenza")).date();
        v.setFontSize(9);
        v.setCurrentX(0);
        v.setCurrentY(y);
        // One string holds the whole row, each field cut or padded to its width and followed by a
        // blank. Number and series are joined before the cut, so together they share 13
        // characters.
        v.DrawText(destraDistinta(QString::number(contatore), 6) + QLatin1Char(' ')
                   + destraDistinta(q.testo(QStringLiteral("Numero Progressivo")), 6) + QLatin1Char(' ')
                   + sinistraDistinta(q.testo(QStringLiteral("Ragione Sociale")), 25) + QLatin1Char(' ')
                   + sinistraDistinta(q.testo(QStringLiteral("Numero Documento"))
                                          + (serie.isEmpty() ? QString() : QLatin1Char('/') + serie),
                                      13)
                   + QLatin1Char(' ') + sinistraDistinta(abiCab, 11) + QLatin1Char(' ')
                   + sinistraDistinta(q.testo(QStringLiteral("DesBanca")), 31) + QLatin1Char(' ')
                   + sinistraDistinta(scadenza.isValid() ? scadenza.toString(QStringLiteral("dd/MM/yy")) : QString(), 8)
                   + QLatin1Char(' ') + sinistraDistinta(simbolo, 5) + QLatin1Char(' ')
                   + destraDistinta(FormattaImporto(importo, codiceValuta), 14) + QLatin1Char(' ')
                   + GetDescrizioneBreveTipoPagamento(q.testo(QStringLiteral("Tipo di Effetto")).trimmed()));
        // The rate divides: an amount of 110.00 at a rate of 1.1 adds 100.00 to the total.
        double cambio = q.numero(QStringLiteral("Cambio"));
        // The account-currency total adds up the figures printed, each rounded once.
        totale += ArrotondaValuta(DividiImportoPerCambio(ArrotondaValuta(importo, codiceValuta), cambio));
        y += 4;
        // The test comes after the row is drawn, so the break follows the 35th row at once,
        // without looking for another. A list of exactly 35 rows therefore ends with a page that
        // holds just the heading and the total.
        if (contatore > 34) {
            contatore = 0;
            y = 44;
            v.setCurrentX(140);
            v.setCurrentY(180);
            v.DrawText(QStringLiteral("Segue---->"));
            v.NewPage();
            // Called after NewPage so that the heading lands on the new page and shows its number.
            intestazione();
        }
    }
    v.setDrawWidth(4);
    v.DrawLine(1, 180, 270, 180);
    v.setDrawWidth(1);
    v.setFontSize(12);
    v.setFontBold(true);
    v.setCurrentX(188);
    v.setCurrentY(182);
    // Formatted without a currency code because the total is in account currency, even when the
    // rows are in others.
    v.DrawText(QStringLiteral("Totale:  ") + destraDistinta(FormattaImporto(totale), 14));
    v.setFontSize(10);
    v.setFontBold(false);
    // The cursor is released before the document is delivered; the outcome of the delivery is the
    // outcome of the function.
    avvisi().cursoreAttesa(false);
    return v.EndDoc(finestra);
}
