/*
 * Prints customers' instalments grouped by agent as a fixed-width text listing. stampa drives the
 * run: leggi queries the rows in the order the listing needs, corpo turns them into lines with
 * subtotals and totals, and the lines go to a temporary file that is then paginated with headings
 * and footer and sent to the printer. corpo finds its breaks by comparing each row with the one
 * before, so the sort in leggi and the grouping in corpo must come from the same order choice.
 * Column widths are tied together too, since rows, totals and rules all end at the same column.
 */
#include "receivables/ScadenzarioAgenti.h"

#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Percorsi.h"
#include "core/ReportTesto.h"
#include "core/Sessione.h"
#include "core/TestoAnsi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheAzienda.h"
#include "printing/StampaTesto.h"
#include "receivables/StampaScadenzario.h"
#include "rules/CondizioniScadenziario.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace {

// Full width of a line in characters. Detail rows, total lines, rules, the title line and the
// footer are all built to add up to 131, so widening one column means adjusting the others.
constexpr int Larghezza = 131;

// A value trimmed, then cut or padded to its width.
QString cella(const QString &testo, int larghezza, bool destra = false)
{
    // Cutting comes before padding because the justify functions leave a longer text at its own
    // length, which would push the following columns to the right.
    QString t = testo.trimmed().left(larghezza);
    return destra ? t.rightJustified(larghezza) : t.leftJustified(larghezza);
}

// An amount that does not fit its column prints as a row of "*", never as part of itself.
QString importo(double valore, int decimali, int larghezza = 18)
{
    // The size test is on the formatted text, so separators, decimals and a minus sign count
    // towards the width.
    const QString t = FormattaMaschera(valore, MascheraDecimali(decimali));
    return t.size() > larghezza ? QString(larghezza, u'*') : t.rightJustified(larghezza);
}

QString dataBreve(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : QString();
}

struct Coppia
{
    // Both sums are kept positive: adding 100 and then -30 gives attivo 100 and passivo 30, not a
    // net 70. The net is taken once, for the final balance.
    double attivo = 0, passivo = 0;
    void aggiungi(double valore)
    {
        if (valore >= 0)
            attivo += valore;
        else
            passivo += -valore;
    }
};

// The kinds with a total line, in the order of the lines; cash ("CO") is counted but has none.
const struct
{
    // Each label is 18 characters long, which with the 74 blanks put before it in corpo brings the
    // currency symbol to column 93, as in the other total lines.
    const char *codice, *etichetta;
} TotaliTipo[] = {{"TR", "TOT. TRATTE       "},
                  {"RB", "TOT. RIC.BANCARIE "},
                  {"AB", "TOT. AVVISI       "},
                  {"RD", "TOT. RIM. DIRETTE "},
                  {"CE", "TOT. CESSION      "},
                  {"BO", "TOT. BONIFICI     "},
                  {"CT", "TOT. CONTRASSEGNI "},
                  {"AC", "TOT. ASS. CIRC.   "},
                  {"RI", "TOT. R.I.D.       "},
                  {"AS", "TOT. ASS. BANC.   "},
                  {"CP", "TOT. CARTE PAGAM. "},
                  {"GR", "TOT. GIROCONTI    "},
                  {"TT", "TOT. TRATTENUTE   "},
                  {"PA", "TOT. PAGOPA       "}};

// Rows with a kind outside this list still enter the group, agent and final totals, but no
// per-kind sum.
const QStringList CodiciTipo{QStringLiteral("TR"),
                             QStringLiteral("RB"),
                             QStringLiteral("AB"),
                             QStringLiteral("RD"),
                             QStringLiteral("CO"),
                             QStringLiteral("CE"),
                             QStringLiteral("BO"),
                             QStringLiteral("CT"),
                             QStringLiteral("AC"),
                             QStringLiteral("RI"),
                             QStringLiteral("AS"),
                             QStringLiteral("CP"),
                             QStringLiteral("GR"),
                             QStringLiteral("TT"),
                             QStringLiteral("PA")};

QString etichettaPeriodo(const QDate &d, const QDate &p)
{
    // The reference day itself is not overdue. With p on 1 March, 28 February gives "SCADUTO",
    // while 1 March to 30 March give "A 30 GG" and 31 March already gives "A 60 GG", because each
    // upper limit is excluded.
    if (d < p)
        return QStringLiteral("SCADUTO");
    static const struct
    {
        int giorni;
        const char *testo;
    } classi[] = {{30, "A 30 GG"},
                  {60, "A 60 GG"},
                  {90, "A 90 GG"},
                  {120, "A 120 GG"},
                  {150, "A 150 GG"},
                  {180, "A 180 GG"},
                  {360, "A 360 GG"}};
    // The classes must stay in ascending order, since the first limit beyond the date wins.
    for (const auto &c : classi)
        if (d < p.addDays(c.giorni))
            return QString::fromLatin1(c.testo);
    return QStringLiteral("OLTRE 360 GG");
}

// Position k of the period list: "Scaduto" keeps up to P included, the others [P + a, P + b).
bool nelPeriodo(const QDate &d, const QDate &p, int k)
{
    // Position 0, or a negative one, means no restriction on the period.
    if (k <= 0)
        return true;
    if (k == 1)
        return d <= p;
    if (k == 9)
        return d >= p.addDays(360);
    // Positions 2 to 8 map to indexes 0 to 6: k = 5 reads da[3] = 90 and a[3] = 120, so it keeps
    // dates from 90 up to 119 days after p. Position 9 is handled above, and k must not go beyond
    // it, because these arrays have no entry for it.
    static const int da[] = {0, 30, 60, 90, 120, 150, 180};
    static const int a[] = {30, 60, 90, 120, 150, 180, 360};
    return d >= p.addDays(da[k - 2]) && d < p.addDays(a[k - 2]);
}

QDate dataODefault(const QString &testo, const QDate &predefinita)
{
    // An empty or unreadable date falls back to the wide default, which leaves that side of the
    // range practically open instead of failing the query.
    return IsData(testo) ? TestoInData(testo) : predefinita;
}

} // namespace

ScadenzarioAgenti::ScadenzarioAgenti(DatabaseAzienda &db)
    : m_db(db)
{}

QString ScadenzarioAgenti::fileReport()
{
    // Workstations may share the program folder: each keeps its listing apart.
    return Ambiente::cartellaTempSessione() + QStringLiteral("/ScadenzeAgenti.txt");
}

bool ScadenzarioAgenti::leggi(const Argomenti &a, QList<Riga> &righe)
{
    righe.clear();
    const auto vuotoO = [](const QString &t, const QString &altrimenti) {
        return t.trimmed().isEmpty() ? altrimenti : t.trimmed();
    };
    // An empty first bound is the empty text, never Null (nothing is between Null and a code).
    const QString vuoto = QStringLiteral("");
    // The values follow the order of the "?" marks in the query: agent, customer, group, due date,
    // document date. The optional conditions further down append their text and their value
    // together to keep the two in step.
    QVariantList v{vuotoO(a.daAgente, vuoto),
                   vuotoO(a.aAgente, QStringLiteral("999999")),
                   vuotoO(a.daCliente, vuoto),
                   vuotoO(a.aCliente, QStringLiteral("999999")),
                   vuotoO(a.daGruppo, vuoto),
                   vuotoO(a.aGruppo, QStringLiteral("999999")),
                   dataODefault(a.daScadenza, QDate(1900, 1, 1)),
                   dataODefault(a.aScadenza, QDate(2999, 12, 31)),
                   dataODefault(a.daDataDoc, QDate(1900, 1, 1)),
                   dataODefault(a.aDataDoc, QDate(2999, 12, 31))};
    // The joins are LEFT, but the WHERE clause tests columns of the agent and customer tables. A
    // missing agent or customer gives Null there, which no BETWEEN accepts, so instalments of
    // customers without an agent stay out of the listing.
    QString sql = QStringLiteral(
                      "SELECT ag.\"Codice Agente\", ag.\"Ragione Sociale\" AS \"RagSocAgente\", s.\"tipo\", s.\"Codice "
                      "Cliente\", "
                      "c.\"Ragione Sociale\", s.\"Tipo di Effetto\", s.\"Data Scadenza\", s.\"Numero Progressivo\", "
                      "s.\"Numero Documento\", s.\"Serie\", s.\"Data Documento\", vl.\"Simbolo valuta\", s.\"Cambio\", "
                      "s.\"Importo Scadenza\", s.\"Importo Pagato\" "
                      "FROM \"Scadenziario\" s LEFT JOIN \"Anagrafica Clienti\" c ON c.\"Codice Cliente\" = s.\"Codice "
                      "Cliente\" "
                      "LEFT JOIN \"Valute\" vl ON s.\"Codice Valuta\" = vl.\"Codice Valuta\" "
                      "LEFT JOIN \"Anagrafica Agenti\" ag ON c.\"Cod agente\" = ag.\"Codice Agente\" "
                      "WHERE ag.\"Codice Agente\" BETWEEN ? AND ? AND s.\"Codice Cliente\" BETWEEN ? AND ? AND "
                      "s.\"tipo\" = 'CL' "
                      "AND c.\"Codice Gruppo\" BETWEEN ? AND ? AND s.\"Data Scadenza\" BETWEEN ? AND ? "
                      "AND s.\"Data Documento\" BETWEEN ? AND ? AND ")
                  + CondizioniScadenziario::NonAssorbita(QStringLiteral("s"));
    // State 0 keeps instalments whose paid amount differs from the amount due, overpaid ones
    // included. COALESCE is needed because a Null payment would make the difference Null and drop
    // an instalment that is entirely open.
    if (a.stato == 0)
        sql += QStringLiteral(" AND (COALESCE(s.\"Importo Scadenza\", 0) - COALESCE(s.\"Importo Pagato\", 0) <> 0)");
    static const char *const presentazioni[] = {"", "SC", "IN", "SB"};
    // The range test protects the array index; values outside 1 to 3 add no condition, so the
    // listing takes any kind of presentation.
    if (a.presentazione >= 1 && a.presentazione <= 3) {
        sql += QStringLiteral(" AND s.\"Tipo presentazione\" = ?");
        v << QString::fromLatin1(presentazioni[a.presentazione]);
    }
    // The choice is a text whose first two characters are the code; "TU" is the one code that
    // leaves the kind of payment unrestricted.
    const QString codice = a.pagamento.left(2).toUpper();
    if (codice != QLatin1String("TU")) {
        sql += QStringLiteral(" AND s.\"Tipo di Effetto\" = ?");
        v << codice;
    }
    // Agent comes first in both sorts because corpo closes an agent as soon as the code changes.
    // After it, order 1 sorts by due date, so that periods follow one another, and the others by
    // customer, so that a customer's rows stay together. The progressive number settles ties.
    sql += a.ordine.left(2).trimmed().toInt() == 1
               ? QStringLiteral(
                   " ORDER BY ag.\"Codice Agente\", s.\"tipo\", s.\"Data Scadenza\", s.\"Codice Cliente\", "
                   "s.\"Numero Progressivo\"")
               : QStringLiteral(
                   " ORDER BY ag.\"Codice Agente\", s.\"tipo\", s.\"Codice Cliente\", s.\"Data Scadenza\", "
                   "s.\"Numero Progressivo\"");
    Query q(m_db);
    if (!q.esegui(sql, v)) {
        // The wait cursor set by stampa is turned off here, before the error is shown, which is
        // why stampa can simply return when this method fails.
        avvisi().cursoreAttesa(false);
        erroreNonGestito(m_db.ultimoErrore(), titolo);
        return false;
    }
    while (q.next()) {
        // Fields are read by position, so the indexes must follow the column order of the SELECT.
        Riga r;
        r.agente = q.valore(0).toString();
        r.ragioneSocialeAgente = q.valore(1).toString();
        r.tipo = q.valore(2).toString();
        r.codice = q.valore(3).toString();
        r.ragioneSociale = q.valore(4).toString();
        r.tipoEffetto = q.valore(5).toString();
        r.scadenza = DialettoSql::dataDaDb(q.valore(6)).date();
        r.numero = qint32(q.valore(7).toLongLong());
        r.numeroDocumento = q.valore(8).toLongLong();
        r.serie = q.valore(9).toString();
        r.dataDocumento = DialettoSql::dataDaDb(q.valore(10)).date();
        r.simbolo = q.valore(11).toString();
        // A Null rate would convert to 0, and corpo divides by the rate; 1 leaves the amount as it
        // is.
        r.cambio = q.valore(12).isNull() ? 1 : q.valore(12).toDouble();
        r.importo = Valuta::daDb(q.valore(13));
        r.pagato = Valuta::daDb(q.valore(14));
        righe << r;
    }
    return true;
}

QStringList ScadenzarioAgenti::corpo(const QList<Riga> &righe, const Forma &f)
{
    QStringList out;
    const QString regola = QString(88, u' ') + QString(43, u'-');
    const QString simbolo = cella(f.simboloConto, 3);
    // The label must be 92 characters wide: with 3 for the symbol and two amounts of 18 it fills
    // the 131 of the line and puts both amounts under the columns of the detail rows.
    const auto totale = [&](const QString &etichetta, const Coppia &c) {
        out << etichetta + simbolo + importo(c.attivo, f.decimaliImporti) + importo(c.passivo, f.decimaliImporti);
    };
    Coppia gruppo, agente, finale;
    QHash<QString, Coppia> perTipo;
    QString agentePrecedente, chiaveGruppo, ultimaEtichetta;
    // True until a group has been opened for the current agent, so that no subtotal prints ahead
    // of the agent's first group.
    bool nessunGruppo = true;
    const auto subtotale = [&] {
        out << regola;
        totale(QString(92, u' '), gruppo);
    };
    // The open group is closed first, so its subtotal stands above the agent's total.
    const auto chiudiAgente = [&] {
        if (!nessunGruppo)
            subtotale();
        out << QString() << regola;
        totale(QString(77, u' ') + QStringLiteral("TOTALI AGENTE  "), agente);
    };
    out << QString();
    for (int i = 0; i < righe.size(); ++i) {
        const Riga &r = righe.at(i);
        if (i == 0 || r.agente != agentePrecedente) {
            if (i > 0) {
                chiudiAgente();
                // Group and agent sums restart with the new agent, while finale and perTipo run on
                // through the whole listing. Clearing the key and the label makes the new agent
                // open its own group and print its period again, even if both equal the last ones.
                gruppo = agente = Coppia();
                chiaveGruppo.clear();
                ultimaEtichetta.clear();
                nessunGruppo = true;
            }
            out << QString() << QStringLiteral("AGENTE: ") + r.agente + u' ' + r.ragioneSocialeAgente << QString();
            agentePrecedente = r.agente;
        }
        // In order 0 a group is a customer. Its subtotal prints when the next customer arrives,
        // and the cleared label makes the period heading appear again under the new customer.
        if (f.ordine == 0 && r.tipo + r.codice != chiaveGruppo) {
            if (!nessunGruppo)
                subtotale();
            nessunGruppo = false;
            gruppo = Coppia();
            chiaveGruppo = r.tipo + r.codice;
            ultimaEtichetta.clear();
        }
        // A missing due date counts as today, both for choosing the period and in the printed
        // date.
        const QDate d = r.scadenza.isValid() ? r.scadenza : QDate::currentDate();
        // With state 1 payments are ignored and the full amount is listed: an instalment of 1000
        // with 400 paid shows 1000, and 600 in the other states.
        const Valuta pagato = f.stato == 1 ? Valuta() : r.pagato;
        const double residuo = (r.importo - pagato).toDouble();
        double cambio = r.cambio, cambio2 = r.cambio;
        // Totals are kept in the account currency, whereas the detail line prints residuo in the
        // instalment's own currency. An unpaid 1100 at a rate of 1.1 prints as 1100 but adds 1000
        // to the totals, so the printed rows need not add up to the subtotal.
        const double conto = (DividiImportoPerCambio(r.importo, cambio) - DividiImportoPerCambio(pagato, cambio2))
                                 .toDouble();
        // The test stands before the additions, so a row outside the chosen period adds to no
        // total.
        if (!nelPeriodo(d, f.riferimento, f.periodo))
            continue;
        const QString etichetta = etichettaPeriodo(d, f.riferimento);
        if (etichetta != ultimaEtichetta) {
            // In order 1 a group is a period: each new label closes the previous period with its
            // subtotal, except for the agent's first one, which has nothing to close.
            if (f.ordine == 1) {
                if (nessunGruppo)
                    nessunGruppo = false;
                else
                    subtotale();
                gruppo = Coppia();
            }
            out << etichetta;
            ultimaEtichetta = etichetta;
        }
        if (CodiciTipo.contains(r.tipoEffetto))
            perTipo[r.tipoEffetto].aggiungi(conto);
        gruppo.aggiungi(conto);
        agente.aggiungi(conto);
        finale.aggiungi(conto);
        // The widths add up to 92 before the currency symbol, then 3 for it and 18 for each
        // amount. A negative remainder prints without its sign in the last column, with 0 in the
        // other: -50 shows as 0 and 50.
        out << cella(r.tipo.left(1), 2) + cella(r.codice, 6) + u' ' + cella(r.ragioneSociale, 24) + u' '
                   + cella(StampaScadenzario::GetDesTipoPagamentoBreve(r.tipoEffetto), 6) + cella(dataBreve(d), 8)
                   + u' ' + cella(QString::number(r.numero), 7) + u' '
                   + cella(QString::number(r.numeroDocumento), 6, true) + u' ' + cella(r.serie, 6, true) + u' '
                   + cella(dataBreve(r.dataDocumento), 8) + u' ' + importo(r.cambio, f.decimaliCambi, 11) + u' '
                   + cella(r.simbolo, 3) + importo(residuo >= 0 ? residuo : 0, f.decimaliImporti)
                   + importo(residuo < 0 ? -residuo : 0, f.decimaliImporti);
    }
    // The loop closes an agent when the next one begins, so the last one has to be closed here.
    if (!righe.isEmpty())
        chiudiAgente();
    const QString doppia(Larghezza, u'=');
    // A zero balance is labelled as active. Totals of 500 active and 800 passive print "PASSIVO"
    // with 300, since the word carries the sign.
    const double saldo = finale.attivo - finale.passivo;
    out << QString() << doppia
        << QStringLiteral("SALDO FINALE ") + (saldo >= 0 ? QStringLiteral("ATTIVO ") : QStringLiteral("PASSIVO"))
               + QStringLiteral("  =  ") + cella(f.simboloConto, 5) + importo(std::abs(saldo), f.decimaliImporti, 21)
               + QStringLiteral("                       TOTALI FINALI     ") + simbolo
               + importo(finale.attivo, f.decimaliImporti) + importo(finale.passivo, f.decimaliImporti)
        << doppia;
    // Every kind in the table gets its line: value() returns an empty pair for a kind without
    // rows, which prints as zeros.
    for (const auto &t : TotaliTipo)
        totale(QString(74, u' ') + QString::fromLatin1(t.etichetta), perTipo.value(QString::fromLatin1(t.codice)));
    return out;
}

QStringList ScadenzarioAgenti::intestazioni(const Argomenti &a, const QString &azienda, const QDate &oggi)
{
    static const char *const presentazioni[] = {"Tutto", "Sconto", "Incasso", "S.B.F."};
    // An index out of range falls back to "Tutto", matching leggi, which applies no presentation
    // condition in that case.
    const int p = a.presentazione >= 0 && a.presentazione <= 3 ? a.presentazione : 0;
    const QString codice = a.pagamento.left(2).toUpper();
    const QString trattini(Larghezza, u'-'), uguali(Larghezza, u'=');
    return {QString(),
            uguali,
            QStringLiteral("===  STAMPA SCADENZARIO PER AGENTE    Azienda: ") + azienda.left(40).leftJustified(40)
                + QStringLiteral("     Data: ") + dataBreve(oggi) + QStringLiteral("           Pag: 1     ==="),
            uguali,
            QStringLiteral("Tipo Pres.: ") + QString::fromLatin1(presentazioni[p]).leftJustified(9)
                + QStringLiteral(" Tipo Pag.: ") + StampaScadenzario::GetDesTipoPagamento(codice).leftJustified(9)
                + QStringLiteral("    Da Agente: ")
                + (a.daAgente.trimmed().isEmpty() ? QStringLiteral("Primo") : a.daAgente.trimmed()).leftJustified(6)
                + QStringLiteral("    A Agente: ")
                + (a.aAgente.trimmed().isEmpty() ? QStringLiteral("Ult.") : a.aAgente.trimmed()),
            trattini,
            QStringLiteral("Tipo Cod.  Ragione Sociale        Descrizione           Doc/Serie/Prot Data Doc.    "
                           "Cambio  Val.         ATTIVO          PASSIVO"),
            trattini,
            QString()};
}

QString ScadenzarioAgenti::piede(const QString &ditta, const QString &partitaIva)
{
    // Both texts are cut and padded to fixed widths, so the closing asterisks end at column 131
    // whatever the length of the name.
    return QStringLiteral("************************  ELABORATO PRESSO : ") + ditta.left(40).leftJustified(40)
           + QStringLiteral(" P. IVA: ") + partitaIva.left(11).leftJustified(11)
           + QStringLiteral("  ************************");
}

bool ScadenzarioAgenti::stampa(const Argomenti &a)
{
    const int ordine = a.ordine.left(2).trimmed().toInt();
    // corpo has groupings for orders 0 and 1, so order 2 is refused before any reading starts.
    if (ordine == 2) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Attenzione tipo ordinamento non supportato da questa stampa."), titolo);
        return false;
    }
    avvisi().cursoreAttesa(true);
    QList<Riga> righe;
    if (!leggi(a, righe))
        return false;
    if (righe.isEmpty()) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(QStringLiteral("Nessun dato da stampare."), QStringLiteral("Stampa scadenze"));
        return false;
    }
    const Sessione &se = Sessione::corrente();
    Forma f;
    // Periods are counted from the print date when it is a valid date, otherwise from today.
    f.riferimento = IsData(a.dataStampa) ? TestoInData(a.dataStampa) : QDate::currentDate();
    f.stato = a.stato;
    // A period text that is not in the list gives -1, raised to 0, which nelPeriodo takes as no
    // restriction.
    f.periodo = std::max(0, int(StampaScadenzario::Periodi().indexOf(a.periodo)));
    f.ordine = ordine;
    f.simboloConto = se.azienda.SimboloValutaConto;
    f.decimaliImporti = se.azienda.DecimaliImporti;
    f.decimaliCambi = se.azienda.DecimaliCambi;
    const QString report = fileReport();
    const QString cartella = QFileInfo(report).path();
    const QString tmp = cartella + QStringLiteral("/ScadenzeAgenti.tmp");
    const int scritte = a.righePagina.trimmed().toInt();
    // A positive number typed by the user wins; an empty, zero, negative or non-numeric text falls
    // back to the session's print setting.
    const int righePagina = scritte > 0 ? scritte : se.stampa.RighePaginaStampa;
    const auto fallito = [] {
        avvisi().cursoreAttesa(false);
        return false;
    };
    if (!QDir().mkpath(cartella))
        return fallito();
    // The previous listing is removed first, so the existence check after pagination cannot be
    // satisfied by an old file.
    QFile::remove(report);
    if (!ScriviFileAtomico(tmp, TestoAnsi::unisciRighe(corpo(righe, f))))
        return fallito();
    const QStringList titoli = intestazioni(a, GetRagioneSocialeAzienda(m_db), QDate::currentDate());
    const QStringList piedi{piede(se.RagioneSocialeInstallazione, se.PartitaIvaInstallazione)};
    // Each page of the report fits the printed page, headings included.
    const bool impaginato
        = StampaReportTesto(tmp, report, RighePaginaReportStampato(righePagina, titoli, piedi), titoli, piedi, 3);
    // The temporary file holds the unpaged lines and is removed whether or not pagination worked.
    QFile::remove(tmp);
    avvisi().cursoreAttesa(false);
    if (!impaginato || !QFileInfo::exists(report))
        return false;
    const ImpostazioniStampa &st = se.stampa;
    const bool ok = TrasferisciFileSuStampante(report,
                                               righePagina,
                                               st.FontNameStampa,
                                               st.FontSizeStampa,
                                               st.FontBoldStampa,
                                               st.FontItalicStampa);
    MessaggioBarraStato(QStringLiteral("Operazione completata"));
    return ok;
}
