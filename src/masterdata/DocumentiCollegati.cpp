/*
 * Loads, shows and replaces the list of documents attached to one record, identified by archive
 * and code. carica remembers the rows it read in m_letta together with their archive and code;
 * salva hands that snapshot to ScritturaMarcata, so that a list changed by someone else in the
 * meantime can be noticed. After a successful save the snapshot becomes the list just written, so
 * the same window can save again without reloading.
 */
#include "masterdata/DocumentiCollegati.h"

#include "controls/ConversioniCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/ScritturaMarcata.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheCliFor.h"

#include <QFileInfo>

// formattaCodice and descrizione compare against these same literals. A renamed entry has to
// change there too, and rows stored under the old text would no longer be found.
QStringList DocumentiCollegati::archivi()
{
    return {QStringLiteral("Articoli"),
            QStringLiteral("Clienti"),
            QStringLiteral("Fornitori"),
            QStringLiteral("Mov.Mag.")};
}

bool DocumentiCollegati::indirizzoWeb(const QString &percorso)
{
    return percorso.trimmed().startsWith(QLatin1String("http"), Qt::CaseInsensitive);
}

bool DocumentiCollegati::fileApribile(const QString &percorso)
{
    const QFileInfo f(percorso.trimmed());
    return !percorso.trimmed().isEmpty() && f.exists() && f.isReadable();
}

QString DocumentiCollegati::formattaCodice(const QString &archivio, const QString &codice)
{
    const QString c = codice.trimmed().toUpper();
    const bool parte = archivio == QLatin1String("Clienti") || archivio == QLatin1String("Fornitori");
    // For customers and suppliers "12" becomes "000012", while "ab1" becomes "AB1" and "0" stays
    // as it is. Item and movement codes are just trimmed and put in upper case.
    if (parte && !c.isEmpty() && !ContieneNonCifre(c) && NumNullToZero(c) != 0)
        return FormattaCodice6CifreTesto(c);
    return c;
}

std::optional<QString> DocumentiCollegati::descrizione(const QString &archivio, const QString &codice)
{
    const QString c = codice.trimmed();
    // Tested before the empty check because a movement without a number is accepted and has an
    // empty description, whereas an empty code in the other archives counts as missing.
    if (archivio == QLatin1String("Mov.Mag."))
        return c.isEmpty() ? QString() : QStringLiteral("Movimento n. ") + c;
    if (c.isEmpty())
        return std::nullopt;
    if (archivio == QLatin1String("Articoli"))
        return EsisteArticolo(m_db, c) ? std::optional(GetDescrizioneArticolo(m_db, c)) : std::nullopt;
    const QString tipo = archivio == QLatin1String("Fornitori") ? QStringLiteral("F") : QStringLiteral("C");
    return EsisteCliFor(m_db, c, tipo) ? std::optional(GetRagioneSocialeCliFor(m_db, c, tipo)) : std::nullopt;
}

std::optional<QList<DocumentiCollegati::Riga>> DocumentiCollegati::leggi(const QString &archivio, const QString &codice)
{
    Query qy(m_db);
    if (!qy.esegui(QStringLiteral(
                       "SELECT \"Progressivo\", \"Percorso\", \"hWnd\", \"ClientName\" FROM \"Documenti Collegati\" "
                       "WHERE \"Archivio\" = ? AND \"Codice\" = ? ORDER BY \"Progressivo\""),
                   {archivio, codice.trimmed()}))
        return std::nullopt;
    QList<Riga> righe;
    while (qy.next())
        righe << Riga{qy.valore(0).toInt(), qy.valore(1).toString(), qy.valore(2).toString(), qy.valore(3).toString()};
    return righe;
}

// Turns rows into positions and fills gaps with empty entries: rows 1 and 3 give three entries,
// the middle one empty. Rows numbered outside 1 to MassimoRighe are left out of the result but
// stay in the snapshot.
std::optional<QStringList> DocumentiCollegati::carica(const QString &archivio, const QString &codice)
{
    const auto righe = leggi(archivio, codice);
    if (!righe)
        return std::nullopt;
    // Set after the read has succeeded, so a failed read leaves the earlier snapshot whole.
    m_archivio = archivio;
    m_codice = codice.trimmed();
    m_letta = *righe;
    QStringList lista;
    for (const Riga &r : *righe)
        if (r.progressivo >= 1 && r.progressivo <= MassimoRighe) {
            while (lista.size() < r.progressivo)
                lista << QString();
            lista[r.progressivo - 1] = r.percorso;
        }
    return lista;
}

DocumentiCollegati::Esito DocumentiCollegati::salva(const QString &archivio,
                                                    const QString &codice,
                                                    const QStringList &righe,
                                                    qint32 token)
{
    const QString c = codice.trimmed();
    // The list the window was shown, with its texts (loading stamps nothing here): one never
    // shown was empty.
    MarcheRighe mostrate;
    mostrate.nota = true;
    // The snapshot counts only for the record it was read from; for another one the shown list
    // stays empty. The unit separator keeps number and path apart in the comparison text, so row 1
    // with path "2x" cannot equal row 12 with path "x".
    if (archivio == m_archivio && c == m_codice)
        for (const Riga &r : std::as_const(m_letta))
            mostrate.righe << MarcheRighe::Riga{QString::number(r.progressivo) + QChar(0x1f) + r.percorso,
                                                r.hWnd.toLongLong(),
                                                r.clientName};
    mostrate.ordina();
    QList<QList<ScritturaMarcata::Campo>> nuove;
    QList<Riga> scritte;
    // Blank entries are dropped and the numbers close up: "a", blank, "b" is stored as 1 "a" and 2
    // "b". The limit counts positions in the input, blanks included.
    for (int i = 0; i < righe.size() && i < MassimoRighe; ++i) {
        if (righe.at(i).trimmed().isEmpty())
            continue;
        const int n = int(nuove.size()) + 1;
        nuove << QList<ScritturaMarcata::Campo>{{QStringLiteral("Progressivo"), n},
                                                {QStringLiteral("Percorso"), righe.at(i)}};
        // The rows with this window's token and workstation, kept aside to become the next
        // snapshot.
        scritte << Riga{n, righe.at(i), QString::number(token), Sessione::corrente().IdPostazione};
    }
    ScritturaMarcata scrittura(m_db, token);
    scrittura.righe(QStringLiteral("Documenti Collegati"),
                    {QStringLiteral("Archivio"), QStringLiteral("Codice")},
                    {archivio, c},
                    {QStringLiteral("Progressivo"), QStringLiteral("Percorso")},
                    nuove,
                    &mostrate,
                    true);
    // m_letta changes on success alone. After giving up or an error, another attempt is still
    // compared with the list the user was shown.
    switch (scrittura.salva()) {
    case ScritturaMarcata::Esito::Salvato:
        m_archivio = archivio;
        m_codice = c;
        m_letta = scritte;
        return Esito::Salvato;
    case ScritturaMarcata::Esito::Rinunciato:
        return Esito::Rinunciato;
    case ScritturaMarcata::Esito::Errore:
        break;
    }
    erroreNonGestito(m_db.ultimoErrore(), QStringLiteral("Documenti collegati"));
    return Esito::Errore;
}
