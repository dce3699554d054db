/*
 * Builds the list of generated documents and picks rows from it by rule. The list can start from
 * the lines of a plan, from the documents a run saved or from a whole header table; in all three
 * cases completaControparte then adds the group and e-mail address. RigheDaSelezionare tests those
 * stored values and answers with positions in the list it was given, so the list must not be
 * reordered before the positions are used.
 */
#include "documents/DocumentiGenerati.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheCliFor.h"
#include "documents/GenerazioneDocumenti.h"
#include "rules/RicercheDocumenti.h"
#include "rules/SerieDocumenti.h"

namespace documenti_generati {

// Type and code must be set first. The two lookups take them in opposite order.
void completaControparte(DatabaseAzienda &db, RigaDocumentoGenerato &r)
{
    r.gruppo = GetGruppoCliFor(db, r.tipoCliFor, r.codice);
    r.email = GetEmailCliFor(db, r.codice, r.tipoCliFor);
}

} // namespace documenti_generati

QString TitoloListaDocumentiGenerati(const QString &docVe)
{
    if (docVe == QLatin1String("FATTURA") || docVe == QLatin1String("NOTA CREDITO")
        || docVe == QLatin1String("FATTURA ACCOMPAGNATORIA") || docVe == QLatin1String("FATTURA DIFFERITA"))
        return QStringLiteral("Lista fatture/note credito");
    if (docVe == QLatin1String("DDT"))
        return QStringLiteral("Lista D.d.T.");
    if (docVe == QLatin1String("ORDINE"))
        return QStringLiteral("Lista ordini a fornitori");
    if (docVe == QLatin1String("IMPEGNO"))
        return QStringLiteral("Lista impegni da clienti");
    if (docVe == QLatin1String("PREVENTIVO"))
        return QStringLiteral("Lista preventivi");
    return {};
}

QList<RigaDocumentoGenerato> DocumentiDelPiano(DatabaseAzienda &db, const QList<QStringList> &piano, bool soloSalvati)
{
    QList<RigaDocumentoGenerato> righe;
    // Starts at -1 so that a first line with number 0 and a blank series is not taken for a
    // repeat.
    qint64 ultimoNumero = -1;
    QString ultimaSerie;
    for (const QStringList &campi : piano) {
        if (campi.size() < 3)
            continue;
        const qint64 numero = campi.at(0).trimmed().toLongLong();
        const QString serie = campi.at(1).trimmed();
        // Compared with the last line kept, not with all of them: 5/A, 5/A, 6/A, 5/A gives three
        // rows.
        if (numero == ultimoNumero && serie == ultimaSerie)
            continue;
        // Set before the lookup, so further lines of an invoice left out by soloSalvati cost no
        // second lookup.
        ultimoNumero = numero;
        ultimaSerie = serie;
        RigaDocumentoGenerato r;
        r.numero = numero;
        r.serie = serie;
        r.data = QDate::fromString(campi.at(2).trimmed(), QStringLiteral("dd/MM/yyyy"));
        // The answer is read as type|code|name; any other number of parts counts as an invoice not
        // found.
        const QStringList c = GetCliForDocumento(db, QStringLiteral("FATTURA"), QString::number(numero), serie)
                                  .split(QLatin1Char('|'));
        if (c.size() == 3) {
            r.tipoCliFor = c.at(0).trimmed();
            r.codice = c.at(1).trimmed();
            r.ragioneSociale = c.at(2).trimmed();
        } else if (soloSalvati) {
            continue;
        }
        documenti_generati::completaControparte(db, r);
        righe << r;
    }
    return righe;
}

QList<RigaDocumentoGenerato> DocumentiSalvati(DatabaseAzienda &db,
                                              const QString &docVe,
                                              const QList<DocumentoGenerato> &documenti)
{
    QList<RigaDocumentoGenerato> righe;
    for (const DocumentoGenerato &d : documenti) {
        RigaDocumentoGenerato r;
        r.numero = d.numero;
        r.serie = d.serie;
        r.data = d.data;
        // Unlike the plan's optional filter, a document whose counterpart is not found stays in
        // the list with empty cells.
        const QStringList c = GetCliForDocumento(db, docVe, QString::number(d.numero), d.serie).split(QLatin1Char('|'));
        if (c.size() == 3) {
            r.tipoCliFor = c.at(0).trimmed();
            r.codice = c.at(1).trimmed();
            r.ragioneSociale = c.at(2).trimmed();
        }
        documenti_generati::completaControparte(db, r);
        righe << r;
    }
    return righe;
}

std::optional<QList<RigaDocumentoGenerato>> TuttiIDocumenti(DatabaseAzienda &db, const QString &docVe)
{
    const QString tabella = TabellaTestateDaTipo(docVe);
    // A type with no table gives an empty list, while nullopt is kept for a failed query.
    if (tabella.isEmpty())
        return QList<RigaDocumentoGenerato>{};
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"Numero\", \"Serie\", \"data\", \"Tipo cli/for\", \"Codice Cliente\", "
                                 "\"Ragione Sociale\" FROM \"%1\" ORDER BY \"Serie\", \"Numero\"")
                      .arg(tabella),
                  {}))
        return std::nullopt;
    QList<RigaDocumentoGenerato> righe;
    while (q.next()) {
        RigaDocumentoGenerato r;
        r.numero = qint64(q.numero(QStringLiteral("Numero")));
        r.serie = q.testo(QStringLiteral("Serie")).trimmed();
        r.data = q.data(QStringLiteral("data")).date();
        r.tipoCliFor = q.testo(QStringLiteral("Tipo cli/for")).trimmed();
        r.codice = q.testo(QStringLiteral("Codice Cliente")).trimmed();
        r.ragioneSociale = q.testo(QStringLiteral("Ragione Sociale")).trimmed();
        righe << r;
    }
    // Runs after the reading loop, so these lookups do not interleave with the rows of q.
    for (RigaDocumentoGenerato &r : righe)
        documenti_generati::completaControparte(db, r);
    return righe;
}

QList<int> RigheDaSelezionare(DatabaseAzienda &db,
                              const QList<RigaDocumentoGenerato> &righe,
                              const CriteriSelezioneDocumenti &criteri)
{
    QList<int> scelte;
    for (int i = 0; i < righe.size(); ++i) {
        const RigaDocumentoGenerato &r = righe.at(i);
        // Both bounds are included, and a row without a valid date passes them.
        if (r.data.isValid()
            && ((criteri.daData.isValid() && r.data < criteri.daData)
                || (criteri.aData.isValid() && r.data > criteri.aData)))
            continue;
        if ((criteri.operatoreGruppo == 1 && r.gruppo != criteri.gruppo)
            || (criteri.operatoreGruppo == 2 && r.gruppo == criteri.gruppo))
            continue;
        if ((criteri.statoEmail == 1 && r.email.isEmpty()) || (criteri.statoEmail == 2 && !r.email.isEmpty()))
            continue;
        // Last because it needs a lookup: rows already ruled out do not reach it.
        if (criteri.modalitaCorrisp >= 1 && criteri.modalitaCorrisp <= 3
            && GetModalitaCorrispCliFor(db, r.codice, r.tipoCliFor) != criteri.modalitaCorrisp)
            continue;
        scelte << i;
    }
    return scelte;
}

QDate FineMesePropostaSelezione(const QDate &da)
{
    // addMonths stops at the last day of a shorter month: 31/01 goes to 28/02 in a common year,
    // then to 27/02.
    return da.addMonths(1).addDays(-1);
}
