/*
 * Turns a selection on the register of instalments into one SQL statement with its bound values,
 * and prints it through a stored layout. The statement computes the residual in account currency,
 * splits it into credit and debit columns and sorts each instalment into a class by due date.
 * Small helpers add a condition together with its values, and since the placeholders are
 * positional, values must be added in the order in which their text appears in the statement. The
 * printing routine then adds the selection's texts and the number formats. The sort order chosen
 * decides layout, title and ORDER BY together.
 */
#include "receivables/StampaScadenzario.h"

#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/Intervallo.h"
#include "core/ricerche/RicercheBanche.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheTabelle.h"
#include "printing/StampaArchivio.h"
#include "rules/CondizioniScadenziario.h"

#include <array>

namespace StampaScadenzario {

namespace {

// The first two characters of voce are the stored code; the other two fields are the long and
// short descriptions.
struct TipoPagamento
{
    const char *voce, *descrizione, *breve;
};

// The size and the number of entries must agree: a slot left unfilled would hold null pointers,
// which the searches below would read.
constexpr std::array<TipoPagamento, 15> Tipi{{{"RD Rimessa diretta", "Rimessa diretta", "R.D."},
                                              {"RB Ric.Bancaria", "Ric.Bancaria", "R.B."},
                                              {"TR Tratta", "Tratta", "Tra."},
                                              {"AB Avviso banc.", "Avviso banc.", "Avv.B."},
                                              {"CE Cessioni", "Cessioni", "Cess."},
                                              {"BO Bonifico", "Bonifico", "Bon."},
                                              {"AC Assegno Cir.", "Assegno Cir.", "Ass.C."},
                                              {"CT Contrassegno", "Contrassegno", "Contr."},
                                              {"RI R.I.D.", "R.I.D.", "RID"},
                                              {"CO Contanti", "Contanti", "Cont."},
                                              {"AS Assegno Banc.", "Assegno Banc.", "Ass.B."},
                                              {"CP Carta Pagam.", "Carta di Pagam.", "Carta"},
                                              {"GR Giroconto", "Giroconto", "Giroc."},
                                              {"TT Trattenute", "Trattenute", "Tratten."},
                                              {"PA PagoPA", "PagoPA", "PagoPA"}}};

// Compares the whole code with the first two characters of each entry, case included: "RB" is
// found, "rb" or "RB " is not. The result points into the constant table, so nobody frees it; null
// means unknown.
const TipoPagamento *tipo(const QString &codice)
{
    for (const TipoPagamento &t : Tipi)
        if (codice == QLatin1String(t.voce, 2))
            return &t;
    return nullptr;
}

// The class of the due date: 0 up to the moment, then up to 30, 60, 90, 120, 150, 180 and 360
// days later, 8 beyond; each use binds the eight bounds again.
QString classe(const QDateTime &adesso, QVariantList &valori)
{
    // The bounds must rise, because the first match wins: an instalment due in 45 days fails 0 and
    // 30 and stops at 60, class 2. A Null due date matches no bound and falls to 8. The same list
    // is repeated in descrizioneClasse and must stay equal to this one.
    static const int giorni[] = {0, 30, 60, 90, 120, 150, 180, 360};
    QString espr = QStringLiteral("(CASE");
    for (int i = 0; i < 8; ++i) {
        espr += QStringLiteral(" WHEN s.\"Data Scadenza\" <= ? THEN %1").arg(i);
        valori << adesso.addDays(giorni[i]);
    }
    return espr + QStringLiteral(" ELSE 8 END)");
}

// Same choice as classe, but yielding the text. Each branch binds its bound and then its
// description, and the last text serves the ELSE: 17 values in all.
QString descrizioneClasse(const QDateTime &adesso, QVariantList &valori)
{
    static const int giorni[] = {0, 30, 60, 90, 120, 150, 180, 360};
    QString espr = QStringLiteral("(CASE");
    for (int i = 0; i < 8; ++i) {
        espr += QStringLiteral(" WHEN s.\"Data Scadenza\" <= ? THEN ?");
        valori << adesso.addDays(giorni[i]) << DescrizioneClasse(i);
    }
    valori << DescrizioneClasse(8);
    return espr + QStringLiteral(" ELSE ? END)");
}

// Both ends are included. With one valid date the interval is open on the other side; with none no
// condition is added.
void intervalloDate(
    const QString &colonna, const QDate &da, const QDate &a, QStringList &condizioni, QVariantList &valori)
{
    if (da.isValid() && a.isValid()) {
        condizioni << QStringLiteral("(%1 BETWEEN ? AND ?)").arg(colonna);
        valori << da << a;
    } else if (da.isValid()) {
        condizioni << QStringLiteral("(%1 >= ?)").arg(colonna);
        valori << da;
    } else if (a.isValid()) {
        condizioni << QStringLiteral("(%1 <= ?)").arg(colonna);
        valori << a;
    }
}

// An empty value means no choice and adds neither condition nor value, which keeps the two lists
// in step.
void uguale(const QString &colonna, const QString &valore, QStringList &condizioni, QVariantList &valori)
{
    if (valore.isEmpty())
        return;
    condizioni << QStringLiteral("(%1 = ?)").arg(colonna);
    valori << valore;
}

QString testoData(const QDate &d)
{
    return d.isValid() ? TestoData(d) : QString();
}

} // namespace

// Entries in table order; the first two characters of each are the code that the description
// functions expect.
QStringList TipiPagamento()
{
    QStringList r;
    for (const TipoPagamento &t : Tipi)
        r << QString::fromUtf8(t.voce);
    return r;
}

// An unknown or empty code gives an empty text, not an error.
QString GetDesTipoPagamento(const QString &codice)
{
    const TipoPagamento *t = tipo(codice);
    return t ? QString::fromUtf8(t->descrizione) : QString();
}

QString GetDesTipoPagamentoBreve(const QString &codice)
{
    const TipoPagamento *t = tipo(codice);
    return t ? QString::fromUtf8(t->breve) : QString();
}

// The numbers are those computed by classe, so texts and bounds must keep the same order. A number
// outside 0 to 8 gives an empty text.
QString DescrizioneClasse(int classe)
{
    static const char *const testi[] = {"Scaduto",
                                        "A 30 giorni",
                                        "A 60 giorni",
                                        "A 90 giorni",
                                        "A 120 giorni",
                                        "A 150 giorni",
                                        "A 180 giorni",
                                        "A 360 giorni",
                                        "Oltre 360 giorni"};
    return classe >= 0 && classe <= 8 ? QString::fromUtf8(testi[classe]) : QString();
}

// "Tutti" comes first, so each class stands one place further on than its number: class 0 is at
// position 1, class 8 at position 9.
QStringList Periodi()
{
    return {QStringLiteral("Tutti"),
            QStringLiteral("Scaduto"),
            QStringLiteral("30 gg."),
            QStringLiteral("60 gg."),
            QStringLiteral("90 gg."),
            QStringLiteral("120 gg."),
            QStringLiteral("150 gg."),
            QStringLiteral("180 gg."),
            QStringLiteral("360 gg."),
            QStringLiteral("Oltre")};
}

// Builds select list, conditions and sort order in that sequence, because r.valori has to follow
// the placeholders from left to right. The caller passes the moment in, so that each class
// expression is measured from the same instant.
IstruzioneReport istruzione(const SelezioneScadenzario &s, const QDateTime &adesso)
{
    IstruzioneReport r;
    // Residual in the account currency: a rate of 0 or Null counts as 1, as in every other
    // total of the register. Amounts are stored in ten-thousandths.
    const QString dovuto = s.stato == 0 ? QStringLiteral(
                               "(COALESCE(s.\"Importo Scadenza\", 0) - COALESCE(s.\"Importo Pagato\", 0))")
                                        : QStringLiteral("COALESCE(s.\"Importo Scadenza\", 0)");
    // Each residual rounded once to the amount decimals, as the row prints it, so that the totals
    // of the print are the sums of its rows.
    const QString decimillesimi = QStringLiteral(
                                      "(CASE WHEN s.\"Cambio\" IS NULL OR s.\"Cambio\" = 0 OR s.\"Cambio\" = 1 THEN %1 "
                                      "ELSE CAST(%1 / s.\"Cambio\" AS BIGINT) END)")
                                      .arg(dovuto);
    // Rounding is done on the stored integer, and the division by 10000 comes after it: with two
    // decimals, 1234567 is rounded to 1234600 and reads 123.46.
    const QString residuo
        = QStringLiteral("(CAST(%1 AS DOUBLE PRECISION) / 10000)")
              .arg(CondizioniScadenziario::ImportoArrotondato(decimillesimi,
                                                              Sessione::corrente().azienda.DecimaliImporti));
    // Both master tables are joined by code alone, so a customer and a supplier with the same code
    // are both found. The type of the instalment decides which of the two counts; the group below
    // works the same way.
    const QString agente = QStringLiteral(
        "(CASE WHEN s.\"tipo\" = 'CL' THEN c.\"Cod agente\" ELSE f.\"Cod agente\" END)");
    const QString gruppo = QStringLiteral(
        "(CASE WHEN s.\"tipo\" = 'CL' THEN c.\"Codice Gruppo\" ELSE f.\"Codice Gruppo\" END)");
    // These two calls bind the 25 values of the select list and must come before those of the
    // conditions, in the order in which the two expressions stand in the statement.
    const QString indice = classe(adesso, r.valori);
    const QString descrizione = descrizioneClasse(adesso, r.valori);
    // The residual holds no placeholders, so it can be repeated freely. It goes to one of two
    // columns by its sign: 50 gives 50 and 0, -50 gives 0 and 50. The left joins keep instalments
    // whose currency or counterpart is not found.
    QString sql
        = QStringLiteral(
              "SELECT SUBSTR(s.\"tipo\", 1, 1) AS \"IndCliFor\", s.\"Codice Cliente\" AS \"CodCliFor\", "
              "s.\"Ragione Sociale\" AS \"RagCliFor\", s.\"Tipo di Effetto\" AS \"TipoEffetto\", "
              "s.\"Data Scadenza\" AS \"DataScadenza\", s.\"Numero Progressivo\" AS \"NumEff\", "
              "s.\"Numero Documento\" AS \"NumDoc\", s.\"Serie\" AS \"SerDoc\", "
              "s.\"NumeroDiProtocollo\" AS \"Protocollo\", s.\"Data Documento\" AS \"DataDoc\", "
              "s.\"Cambio\" AS \"Cambio\", v.\"Simbolo valuta\" AS \"SimVal\", %1 AS \"Residuo\", "
              "(CASE WHEN %1 >= 0 THEN ABS(%1) ELSE 0 END) AS \"Attivo\", "
              "(CASE WHEN %1 < 0 THEN ABS(%1) ELSE 0 END) AS \"Passivo\", "
              "%2 AS \"IndGruppoDataScadenza\", %3 AS \"DesGruppoDataScadenza\", "
              "s.\"Tipo presentazione\", s.\"Codice Banca presentazione\", "
              "s.\"Codice Agenzia presentazione\", %4 AS \"CodAgente\", %5 AS \"CodGruppo\", "
              "s.\"Codice banca\" AS \"Codice Banca\", s.\"Descrizione Banca\", s.\"Codice Agenzia\", "
              "s.\"Descrizione Agenzia\", SUBSTR(s.\"tipo\", 1, 1) || s.\"Codice Cliente\" AS \"GruCodCliFor\", "
              "s.\"NOTE\" AS \"Note\", s.\"descrizione\" AS \"Descrizione\" "
              "FROM \"Scadenziario\" s LEFT JOIN \"Valute\" v ON s.\"Codice Valuta\" = v.\"Codice Valuta\" "
              "LEFT JOIN \"Anagrafica Fornitori\" f ON s.\"Codice Cliente\" = f.\"Codice Cliente\" "
              "LEFT JOIN \"Anagrafica Clienti\" c ON s.\"Codice Cliente\" = c.\"Codice Cliente\"")
              .arg(residuo, indice, descrizione, agente, gruppo);

    // Conditions gathered here are joined with AND at the end; each step adds its text and its
    // values together.
    QStringList c;
    // Compares just the first letter of the stored type, "C" or "F"; an empty choice takes both.
    uguale(QStringLiteral("SUBSTR(s.\"tipo\", 1, 1)"), s.tipo, c, r.valori);
    CondizioneIntervallo(QStringLiteral("s.\"Codice Cliente\""), s.daCodice, s.aCodice, c, r.valori);
    uguale(QStringLiteral("s.\"Tipo di Effetto\""), s.tipoEffetto, c, r.valori);
    intervalloDate(QStringLiteral("s.\"Data Scadenza\""), s.daScadenza, s.aScadenza, c, r.valori);
    intervalloDate(QStringLiteral("s.\"Data Documento\""), s.daDataDoc, s.aDataDoc, c, r.valori);
    // State 0 means still open: the difference between due and paid must not be zero, so overpaid
    // instalments stay in with a negative residual. The other states leave settled ones in and
    // print the full amount.
    if (s.stato == 0)
        c << QStringLiteral("((COALESCE(s.\"Importo Scadenza\", 0) - COALESCE(s.\"Importo Pagato\", 0)) <> 0)");
    static const char *const presentazioni[] = {"", "SC", "IN", "SB"};
    // The number is an index into the codes above; 0 means no choice, and the check also keeps
    // other values from reading outside the array.
    if (s.presentazione >= 1 && s.presentazione <= 3)
        uguale(QStringLiteral("s.\"Tipo presentazione\""),
               QString::fromLatin1(presentazioni[s.presentazione]),
               c,
               r.valori);
    uguale(QStringLiteral("s.\"Codice Banca presentazione\""), s.bancaPresentazione, c, r.valori);
    uguale(QStringLiteral("s.\"Codice Agenzia presentazione\""), s.agenziaPresentazione, c, r.valori);
    uguale(QStringLiteral("s.\"Codice banca\""), s.banca, c, r.valori);
    uguale(QStringLiteral("s.\"Codice Agenzia\""), s.agenzia, c, r.valori);
    CondizioneIntervallo(agente, s.daAgente, s.aAgente, c, r.valori);
    CondizioneIntervallo(gruppo, s.daGruppo, s.aGruppo, c, r.valori);
    if (s.soloInsoluti)
        c << QStringLiteral("(s.\"Insoluto\" <> 0)");
    if (s.periodo >= 0) {
        // The class expression is written a second time here, so classe binds its eight bounds
        // again, and the wanted class must follow them as the ninth value. A period of 0 selects
        // the overdue instalments; a negative one skips the filter.
        c << QStringLiteral("(%1 = ?)").arg(classe(adesso, r.valori));
        r.valori << s.periodo;
    }
    // Instalments absorbed by a merge are never printed.
    c << QLatin1Char('(') + CondizioniScadenziario::NonAssorbita(QStringLiteral("s")) + QLatin1Char(')');
    // The ledger account is a column of the customers' or the suppliers' table, so it can filter
    // only when one of the two kinds has been chosen; otherwise it is ignored.
    if (s.tipo == QLatin1String("C"))
        uguale(QStringLiteral("c.\"SottocontoApparten\""), s.sottoconto, c, r.valori);
    else if (s.tipo == QLatin1String("F"))
        uguale(QStringLiteral("f.\"SottocontoApparten\""), s.sottoconto, c, r.valori);
    uguale(QStringLiteral("s.\"Codice Valuta\""), s.valuta, c, r.valori);
    // The list cannot be empty here, since the condition on merged instalments is added in each
    // case, so the parentheses always enclose something.
    sql += QStringLiteral(" WHERE (") + c.join(QStringLiteral(" AND ")) + QStringLiteral(") ");

    // 0 sorts by counterpart code, 2 by name, the rest by class and due date. The progressive
    // number comes last in each order, so that instalments equal in the other columns keep a
    // stable sequence.
    switch (s.ordine) {
    case 0:
        sql += QStringLiteral("ORDER BY s.\"tipo\", s.\"Codice Cliente\", s.\"Data Scadenza\", "
                              "\"IndGruppoDataScadenza\", s.\"Numero Progressivo\"");
        break;
    case 2:
        sql += QStringLiteral("ORDER BY s.\"tipo\", s.\"Ragione Sociale\", s.\"Data Scadenza\", "
                              "\"IndGruppoDataScadenza\", s.\"Numero Progressivo\"");
        break;
    default:
        sql += QStringLiteral("ORDER BY \"IndGruppoDataScadenza\", s.\"Data Scadenza\", s.\"tipo\", "
                              "s.\"Codice Cliente\", s.\"Numero Progressivo\"");
        break;
    }
    r.sql = sql;
    return r;
}

// Orders 0 and 2 share the layout by counterpart, since they differ just in how the counterparts
// are sorted; 1 has the layout by date.
QString layout(int ordine)
{
    return ordine == 1 ? QStringLiteral("Stampa scadenzario.xml") : QStringLiteral("Stampa scadenzario per clifor.xml");
}

QString titolo(int ordine)
{
    switch (ordine) {
    case 0:
        return QStringLiteral("Stampa scadenzario per clienti/fornitori");
    case 2:
        return QStringLiteral("Stampa scadenzario per ragione sociale clienti/fornitori");
    default:
        return QStringLiteral("Stampa scadenzario per data scadenza");
    }
}

// Collects statement, parameter texts and formats, and leaves destination, output and result to
// the shared print routine. The texts merely describe the selection on paper; the filtering is
// done by the statement.
bool stampa(DatabaseAzienda &db, const SelezioneScadenzario &s, QObject *finestra)
{
    const Sessione &se = Sessione::corrente();
    // One moment for the whole print: classes and the period filter agree on every row.
    const IstruzioneReport istr = istruzione(s, QDateTime::currentDateTime());
    // Without a chosen type the names of the code range are looked up among the customers.
    const QString tipoCliFor = s.tipo.isEmpty() ? QStringLiteral("C") : s.tipo;
    const auto ragione = [&](const QString &codice) {
        return codice.isEmpty() ? QString() : GetRagioneSocialeCliFor(db, codice, tipoCliFor);
    };
    // A single blank as agency code selects the bank's own row, which gives the name of the bank;
    // the chosen agency gives that of the branch.
    QString senzaAgenzia = QStringLiteral(" ");
    QString agenzia = s.agenzia;
    // The names must match those used in the layout. Descriptions are looked up only for codes
    // that were filled in, so an empty choice costs no query and prints as blank.
    const StampaArchivio::Testi parametri{
        {QStringLiteral("@tipoScadenze"),
         s.tipo == QLatin1String("C")   ? QStringLiteral("Clienti")
         : s.tipo == QLatin1String("F") ? QStringLiteral("Fornitori")
                                        : QStringLiteral("Tutte")},
        {QStringLiteral("@daCodCliFor"), s.daCodice},
        {QStringLiteral("@aCodCliFor"), s.aCodice},
        {QStringLiteral("@tipo_di_effetto"), s.tipoEffetto},
        {QStringLiteral("@daDataScadenza"), testoData(s.daScadenza)},
        {QStringLiteral("@aDataScadenza"), testoData(s.aScadenza)},
        {QStringLiteral("@daDataDocumento"), testoData(s.daDataDoc)},
        {QStringLiteral("@aDataDocumento"), testoData(s.aDataDoc)},
        {QStringLiteral("@Codice_Banca_presentazione"), s.bancaPresentazione},
        {QStringLiteral("@Codice_Agenzia_presentazione"), s.agenziaPresentazione},
        {QStringLiteral("@Codice_Banca"), s.banca},
        {QStringLiteral("@Codice_Agenzia"), s.agenzia},
        {QStringLiteral("@daCodAgente"), s.daAgente},
        {QStringLiteral("@aCodAgente"), s.aAgente},
        {QStringLiteral("@daCodiceGruppo"), s.daGruppo},
        {QStringLiteral("@aCodiceGruppo"), s.aGruppo},
        {QStringLiteral("@daRagCliFor"), ragione(s.daCodice)},
        {QStringLiteral("@aRagCliFor"), ragione(s.aCodice)},
        {QStringLiteral("@des_tipo_di_effetto"), GetDesTipoPagamento(s.tipoEffetto)},
        {QStringLiteral("@Des_Banca_presentazione"),
         s.bancaPresentazione.isEmpty() ? QString()
                                        : GetDescrizioneBancaAzienda(db, s.bancaPresentazione, s.agenziaPresentazione)},
        {QStringLiteral("@Des_Banca"),
         s.banca.isEmpty() ? QString() : GetDescrizioneBancaCliente(db, s.banca, senzaAgenzia)},
        {QStringLiteral("@Des_Agenzia"),
         s.banca.isEmpty() || s.agenzia.isEmpty() ? QString() : GetDescrizioneBancaCliente(db, s.banca, agenzia)},
        {QStringLiteral("@daRagAgente"), s.daAgente.isEmpty() ? QString() : GetRagioneSocialeAgente(db, s.daAgente)},
        {QStringLiteral("@aRagAgente"), s.aAgente.isEmpty() ? QString() : GetRagioneSocialeAgente(db, s.aAgente)},
        {QStringLiteral("@daDesGruppo"), s.daGruppo.isEmpty() ? QString() : GetDescrizioneGruppoCliFor(db, s.daGruppo)},
        {QStringLiteral("@aDesGruppo"), s.aGruppo.isEmpty() ? QString() : GetDescrizioneGruppoCliFor(db, s.aGruppo)},
        {QStringLiteral("@sottoconto"), s.sottoconto},
        {QStringLiteral("@dessottoconto"), QString()},
        {QStringLiteral("@valuta"), s.valuta},
        {QStringLiteral("@desvaluta"), s.valuta.isEmpty() ? QString() : GetDescrizioneValuta(db, s.valuta)},
        {QStringLiteral("@elaboratopresso"), StampaArchivio::elaboratoPresso(QStringLiteral("  -  P.IVA: "))},
    };
    // The same decimals used for rounding the residual in the statement, so what is shown is
    // exactly what is summed.
    const QString importi = MascheraDecimali(se.azienda.DecimaliImporti);
    // The bill number is formatted as a whole number, and the rate has its own count of decimals.
    StampaArchivio::Testi formati{{QStringLiteral("txtNumEff"), QStringLiteral("0")},
                                  {QStringLiteral("txtCambio"), MascheraDecimali(se.azienda.DecimaliCambi)}};
    for (const char *campo : {"txtAttivo",
                              "txtPassivo",
                              "txtTotAttivo",
                              "txtTotPassivo",
                              "txtTotGenAttivo",
                              "txtTotGenPassivo",
                              "txtSaldoGenerale"})
        formati.append({QString::fromLatin1(campo), importi});
    // The subtotals by counterpart are formatted just for the orders that use the layout by
    // counterpart.
    if (s.ordine == 0 || s.ordine == 2)
        for (const char *campo : {"txtTotAttivoCliFor", "txtTotPassivoCliFor"})
            formati.append({QString::fromLatin1(campo), importi});
    return StampaArchivio::stampa(db, titolo(s.ordine), layout(s.ordine), istr, parametri, finestra, formati);
}

} // namespace StampaScadenzario
