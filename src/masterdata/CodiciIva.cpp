/*
 * Keeps the VAT code table: it normalises codes, supplies the option lists, checks a record before
 * saving and builds the rows of the print. A list's position is the stored value, so the lists,
 * the nature lookup and the CASE expressions of the print must agree on the order. The checks come
 * in two layers: verificaObbligatori talks to the user about a filled form, while prima_di_salvare
 * tests the rate again on the values about to be written. The helpers for codes, lists and
 * percentages are static and need no database.
 */
#include "masterdata/CodiciIva.h"

#include "controls/ConversioniCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/db/Query.h"

#include <QSqlRecord>

CodiciIva::CodiciIva(DatabaseAzienda &db)
    : AnagraficaBase(db, QStringLiteral("Codici Iva"), QStringLiteral("Codice IVA"))
{}

// Text holding a non-digit comes back trimmed but otherwise unchanged, which leaves it to
// codiceAccettabile to refuse it. Digits are padded, so "22" becomes "022"; empty input stays
// empty.
QString CodiciIva::formattaCodice(const QString &testo)
{
    const QString t = testo.trimmed();
    if (t.isEmpty() || ContieneNonCifre(t))
        return ContieneNonCifre(t) ? t : QString();
    return FormattaCodice3Cifre(t);
}

// Leaves the range 000 to 099: "022" passes, while "22", "122" and "0A2" fail. The code must
// already be padded, so formattaCodice comes first.
bool CodiciIva::codiceAccettabile(const QString &codice)
{
    return codice.size() == 3 && codice.startsWith(QLatin1Char('0')) && !ContieneNonCifre(codice);
}

// Reordering or inserting in the middle would change the meaning of rows already stored. sqlStampa
// has its own shorter wording of these six texts, so an addition has to be made there as well.
QStringList CodiciIva::tipiAllegato()
{
    return {QStringLiteral("Non definito"),
            QStringLiteral("Imponibile"),
            QStringLiteral("Non imponibile"),
            QStringLiteral("Esente"),
            QStringLiteral("Imponibile IVA non esp. in fatt."),
            QStringLiteral("Imponibile comprensiva imposta")};
}

// sqlStampa reads this list directly, so a changed text also changes the print.
QStringList CodiciIva::tipiBlackList()
{
    return {QStringLiteral("Non definito"),
            QStringLiteral("Imponibile relativo a beni"),
            QStringLiteral("Imponibile relativo a servizi"),
            QStringLiteral("Non imponibile relativo a beni"),
            QStringLiteral("Non imponibile relativo a servizi"),
            QStringLiteral("Esente"),
            QStringLiteral("Non soggetto relativo a beni"),
            QStringLiteral("Non soggetto relativo a servizi")};
}

// 0 includes and 1 excludes; sqlStampa repeats the two choices in shorter words and in the same
// order.
QStringList CodiciIva::tipiSpesometro()
{
    return {QStringLiteral("Da includere"), QStringLiteral("Da escludere (es. fuori campo IVA)")};
}

// Each entry must start with its code followed by a space, because codiceNatura cuts the text
// there. The detailed codes such as N2.1 stand after N7 and not beside N2; adding new ones at the
// end keeps the stored positions valid.
QStringList CodiciIva::nature()
{
    return {
        QStringLiteral("IM - Imponibile"),
        QStringLiteral("N1 - Escluse ex art. 15"),
        QStringLiteral("N2 - Non soggette"),
        QStringLiteral("N3 - Non imponibili"),
        QStringLiteral("N4 - Esenti"),
        QStringLiteral("N5 - Regime del margine"),
        QStringLiteral("N6 - Inversione contabile (reverse charge)"),
        QStringLiteral("N7 - IVA assolta in altro stato UE (ex art.40/41)"),
        QStringLiteral("N2.1 - Non soggette ad IVA ai sensi artt. da 7 a 7-septies DPR 633/72"),
        QStringLiteral("N2.2 - Non soggette - altri casi"),
        QStringLiteral("N3.1 - Non imp. - esportazioni"),
        QStringLiteral("N3.2 - Non imp. - cessioni intracomunitarie"),
        QStringLiteral("N3.3 - Non imp. - cessioni verso San Marino"),
        QStringLiteral("N3.4 - Non imp. - operazioni assimilate alle cessioni all'esport."),
        QStringLiteral("N3.5 - Non imp. - a seguito di dichiarazioni d'intento"),
        QStringLiteral("N3.6 - Non imp. - altre operaz. che non conc. alla formaz. del plafond"),
        QStringLiteral("N6.1 - Inv. cont. - cessione di rottami e altri materiali di recupero"),
        QStringLiteral("N6.2 - Inv. cont. - cessione di oro e argento puro"),
        QStringLiteral("N6.3 - Inv. cont. - subappalto nel settore edile"),
        QStringLiteral("N6.4 - Inv. cont. - cessione di fabbricati"),
        QStringLiteral("N6.5 - Inv. cont. - cessione di telefoni cellulari"),
        QStringLiteral("N6.6 - Inv. cont. - cessione di prodotti elettronici"),
        QStringLiteral("N6.7 - Inv. cont. - prestazioni comparto edile e settori connessi"),
        QStringLiteral("N6.8 - Inv. cont. - operazioni settore energetico"),
        QStringLiteral("N6.9 - Inv. cont. - altri casi"),
    };
}

QString CodiciIva::codiceNatura(int posizione)
{
    const QStringList n = nature();
    // Position 0 is "IM - Imponibile", a label for taxable rates and not a nature code, so it
    // gives an empty text just as a position outside the list does.
    if (posizione <= 0 || posizione >= n.size())
        return {};
    // Takes the text before the first space: position 8 holds "N2.1 - Non soggette ad IVA..." and
    // gives "N2.1".
    return n.at(posizione).section(QLatin1Char(' '), 0, 0);
}

// The typed text counts for option 3 alone; under the other options whatever is left in it is
// ignored. An unknown option gives 0.
int CodiciIva::percentualeIndetraibile(int opzione, const QString &altro)
{
    switch (opzione) {
    case 1:
        return 50;
    case 2:
        return 100;
    case 3:
        return int(LngNullToZero(altro));
    default:
        return 0;
    }
}

// Inverse of percentualeIndetraibile as far as the percentage goes, but not always the option: 50
// typed under option 3 comes back as option 1. For option 3 the caller still has to show the
// percentage itself, for example 40.
int CodiciIva::opzioneIndetraibile(int percentuale)
{
    switch (percentuale) {
    case 0:
        return 0;
    case 50:
        return 1;
    case 100:
        return 2;
    default:
        return 3;
    }
}

// Runs the checks in a fixed order and stops at the first that fails, so the user sees one message
// at a time and the result names the field to return to. The purchases total and the nature are
// questions the user may override; the other checks block the save.
CodiciIva::Campo CodiciIva::verificaObbligatori(const Dati &d, const QString &titolo)
{
    if (d.codice.trimmed().isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Il CODICE IVA e' un campo obbligatorio."), titolo);
        return Campo::Codice;
    }
    if (d.descrizione.trimmed().isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("La DESCRIZIONE IVA e' un campo obbligatorio."), titolo);
        return Campo::Descrizione;
    }
    const int perc = percentualeIndetraibile(d.opzioneIndetraibile, d.percentualeAltro);
    // Options 1 and 2 stand for 50 and 100, so the percentage test matters for option 3: "Altro"
    // with 0 typed raises no question.
    if (d.monteAcquisti && (d.opzioneIndetraibile == 1 || d.opzioneIndetraibile == 2 || perc != 0)) {
        avvisi().beep();
        const bool si
            = chiediSiNo(QStringLiteral(
                             "Attenzione, i codici IVA che devono aggiornare il monte acquisti per la ventilazione dei "
                             "corrispettivi devono avere indetraibilità uguale a zero altrimenti vengono esclusi dal "
                             "calcolo, si desidera proseguire ugualmente con il salvataggio?"),
                         titolo,
                         false);
        if (!si)
            return Campo::MonteAcquisti;
    }
    // Padded first, so that "22" finds the row stored as "022". An empty result means no code was
    // given and skips both checks.
    const QString detraibile = formattaCodice(d.codiceDetraibile);
    if (!detraibile.isEmpty()) {
        const auto riga = carica(detraibile);
        // A code without a row counts as rate 0 and percentage 0, so against a rate of 22 it is
        // refused with the message about a different rate.
        const double aliquota = riga ? NumNullToZero(riga->value(QStringLiteral("Aliquota"))) : 0;
        const int percDetraibile = riga ? int(LngNullToZero(riga->value(QStringLiteral("Percentuale indetraibilità"))))
                                        : 0;
        if (aliquota != d.aliquota) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Attenzione, il codice da utilizzare per la parte IVA detraibile ha "
                                        "un'aliquota diversa, impossibile proseguire."),
                         titolo);
            return Campo::CodiceDetraibile;
        }
        if (percDetraibile != 0) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Attenzione, il codice da utilizzare per la parte IVA detraibile deve avere "
                                        "una percentuale indetraibile uguale a zero"),
                         titolo);
            return Campo::CodiceDetraibile;
        }
    }
    // Nature 0 is "Imponibile". A rate of 22 with position 4 (N4) asks for confirmation; a rate of
    // 0 goes through with whatever nature is set.
    if (d.aliquota != 0 && d.natura != 0) {
        avvisi().beep();
        const bool si
            = chiediSiNo(QStringLiteral(
                             "Attenzione, quando l'aliquota IVA è diversa da zero la natura IVA deve essere impostata "
                             "come 'Imponibile', si desidera proseguire ugualmente con il salvataggio?"),
                         titolo,
                         false);
        if (!si)
            return Campo::Natura;
    }
    return Campo::Nessuno;
}

// Both ends of the range are allowed: 0 and 100 pass, 100.5 is refused. A save that does not carry
// the rate column has nothing to test and passes.
bool CodiciIva::prima_di_salvare(const QString &, QVariantMap &valori)
{
    // Walks the map because its own lookup is case sensitive and would miss the column under
    // another spelling such as "aliquota".
    for (auto it = valori.cbegin(); it != valori.cend(); ++it) {
        if (it.key().compare(QLatin1String("Aliquota"), Qt::CaseInsensitive) != 0)
            continue;
        const double aliquota = NumNullToZero(it.value());
        if (aliquota >= 0 && aliquota <= 100)
            break;
        avvisi().beep();
        mostraAvviso(QStringLiteral("Aliquota non valida: l'aliquota IVA deve essere compresa tra 0 e 100."),
                     QStringLiteral("Codici IVA"));
        return false;
    }
    return true;
}

namespace {

// Builds a CASE that turns a stored position into its text: for "Includi" and "Escludi" it yields
// WHEN 0 THEN 'Includi' WHEN 1 THEN 'Escludi'. There is no ELSE, so a position past the end of the
// list prints as Null.
QString scelta(const QString &colonna, const QStringList &testi, const QString &alias)
{
    // A Null position counts as 0.
    QString s = QStringLiteral("CASE COALESCE(\"Codici Iva\".\"%1\", 0)").arg(colonna);
    // Quotes are doubled because the texts go into the SQL as literals: without it the apostrophe
    // of a text such as "dell'imposta" would end the literal early. The replacement works on a
    // copy, since the list is const.
    for (int i = 0; i < testi.size(); ++i)
        s += QStringLiteral(" WHEN %1 THEN '%2'")
                 .arg(i)
                 .arg(QString(testi.at(i)).replace(QLatin1Char('\''), QLatin1String("''")));
    return s + QStringLiteral(" END AS \"%1\"").arg(alias);
}

} // namespace

QString CodiciIva::sqlStampa()
{
    const QStringList allegato = {QStringLiteral("Non definito"),
                                  QStringLiteral("Imponibile"),
                                  QStringLiteral("Non imponibile"),
                                  QStringLiteral("Esente"),
                                  QStringLiteral("Imponibile IVA non esp in ft"),
                                  QStringLiteral("Imponibile compren. imposta")};
    // The three expressions are filled in by one call of arg, which replaces the markers in a
    // single pass; a percent sign inside a text is therefore not taken for a marker. Each stands
    // right after the raw column it explains.
    return QStringLiteral(
               "SELECT \"Codici Iva\".\"Codice Iva\", \"Codici Iva\".\"Descrizione Iva\", \"Codici Iva\".\"Aliquota\", "
               "\"Codici Iva\".\"Percentuale indetraibilità\", \"Codici Iva\".\"Flag Articolo 8\", "
               "\"Codici Iva\".\"Flag Fatture Esenti\", \"Codici Iva\".\"Flag Altre Esenzioni\", "
               "\"Codici Iva\".\"Flag Monte Acquisti\", \"Codici Iva\".\"Acquisto Intracomunitario\", "
               "\"Codici Iva\".\"Codice IVA ventilare\", \"Codici Iva\".\"Tipo allegato clifor\", %1, "
               "\"Codici Iva\".\"Tipo operazione black list\", %2, \"Codici Iva\".\"Tipo operazione spesometro\", %3, "
               "\"Codici Iva\".\"Codice EDI\", \"Codici Iva\".\"Descrizione Iva Estesa\", \"Codici Iva\".\"Libero 1\", "
               "\"Codici Iva\".\"Libero 2\", \"Codici Iva\".\"Libero 3\" FROM \"Codici Iva\" "
               "ORDER BY \"Codici Iva\".\"Codice Iva\"")
        .arg(scelta(QStringLiteral("Tipo allegato clifor"), allegato, QStringLiteral("DesTipoAllegato")),
             scelta(QStringLiteral("Tipo operazione black list"), tipiBlackList(), QStringLiteral("DesTipoOpBlackList")),
             scelta(QStringLiteral("Tipo operazione spesometro"),
                    {QStringLiteral("Includi"), QStringLiteral("Escludi")},
                    QStringLiteral("DesTipoOpSpesometro")));
}

// A failed query gives an empty list, the same as a table without rows.
QList<QVariantMap> CodiciIva::righeStampa()
{
    QList<QVariantMap> out;
    Query q(db());
    if (!q.esegui(sqlStampa(), {}))
        return out;
    while (q.next()) {
        QVariantMap r;
        // Column names become lower-case keys, so a reader must ask for "codice iva" or
        // "destipoallegato"; QVariantMap tells upper from lower case.
        const QSqlRecord rec = q.qt().record();
        for (int i = 0; i < rec.count(); ++i)
            r.insert(rec.fieldName(i).toLower(), q.valore(i));
        out << r;
    }
    return out;
}
