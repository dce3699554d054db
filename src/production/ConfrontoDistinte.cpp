/*
 * Compares the total quantity of each component in two exploded bills and prints the outcome as a
 * paginated text report. Confronta() sums the exploded rows by code, marks the codes that are
 * missing or differ, and only then reads their descriptions. Its result goes to ScriviReport(),
 * which builds the body, headings and footer with the static functions and passes them to the text
 * printer through a temporary body file. The comparison writes nothing to the database.
 */
#include "production/ConfrontoDistinte.h"

#include "core/Ambiente.h"
#include "core/Formattazione.h"
#include "core/ReportTesto.h"
#include "core/Sessione.h"
#include "core/TestoAnsi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/LetturaPerElenco.h"
#include "core/db/Query.h"
#include "core/Percorsi.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheAzienda.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QStandardPaths>

#include <cmath>

namespace {

// W(x, n): trimmed, cut or padded to n characters.
QString colonna(const QString &testo, int larghezza)
{
    QString t = testo.trimmed();
    return AllineaTestoSinistra(t, larghezza);
}

// Quantities as exact decimals (nine places), so that 0.1 + 0.2 is 0.3.
qint64 esatta(double quantita)
{
    // Each row is converted before it is summed, so no binary error builds up: 0.1 and 0.2 become
    // 100000000 and 200000000, and their sum equals the 300000000 of 0.3. A qint64 holds totals up
    // to about 9.2 billion units on this scale.
    return std::llround(quantita * 1e9);
}

} // namespace

RisultatoDistinte<ConfrontoDistinte::Differenze> ConfrontoDistinte::Confronta(const QString & /*clientName*/,
                                                                              const QString &verifica,
                                                                              const QString &campione,
                                                                              const AvanzamentoDistinte &avanzamento)
{
    RisultatoDistinte<Differenze> r;
    // Both bills exploded in memory over one reading of the bills: the comparison only reads them.
    clsDistinteBasi motore(m_db);
    auto uno = motore.EsplosioneInMemoria(verifica, 1, QStringLiteral("S"), QStringLiteral("S"), 1, true, false);
    // The sample is exploded only when the first bill succeeded; otherwise the failed result is
    // copied, and the test below covers both cases.
    auto due
        = uno.fatto()
              ? motore.EsplosioneInMemoria(campione, 1, QStringLiteral("S"), QStringLiteral("S"), 2, true, false, true)
              : uno;
    if (!uno.fatto() || !due.fatto()) {
        // The outcome reported is that of the explosion that failed, the checked bill's coming
        // first.
        r.esito = uno.fatto() ? due.esito : uno.esito;
        return r;
    }
    // Only an empty checked bill ends here. An empty sample goes on, and every code of the bill is
    // then listed as missing.
    if (uno.valore.isEmpty()) {
        r.esito = EsitoDistinte::fallito(QStringLiteral("Nessun dato da stampare."));
        return r;
    }
    const auto totali = [](const QList<RigaEsplosa> &righe) {
        QHash<QString, qint64> t;
        // A code met on several rows or levels ends as one total; a new key starts from 0.
        for (const RigaEsplosa &x : righe)
            t[x.componente] += esatta(x.quantita);
        return t;
    };
    const QHash<QString, qint64> t1 = totali(uno.valore);
    const QHash<QString, qint64> t2 = totali(due.valore);
    // Codes in ascending order, each once whatever its rows.
    QMap<QString, std::pair<bool, bool>> segnati;
    for (auto it = t1.cbegin(); it != t1.cend(); ++it) {
        // The progress callback is optional and is called once for each distinct code. When it
        // returns false the comparison ends as cancelled, with both lists empty.
        if (avanzamento && !avanzamento(it.key()))
            return {EsitoDistinte::annullato(), {}};
        const bool manca = !t2.contains(it.key());
        // A missing code counts as 0 here, so it is normally in both lists. With A 2, B 1 and C 3
        // against a sample of A 2 and B 1.5, B only differs, while C is both missing and
        // different; A is not marked.
        const bool diverso = it.value() != t2.value(it.key(), 0);
        if (manca || diverso)
            segnati.insert(it.key(), {manca, diverso});
    }
    QHash<QString, QString> descrizioni;
    QVariantList codici;
    for (auto it = segnati.cbegin(); it != segnati.cend(); ++it)
        codici << it.key();
    // Descriptions are read for the marked codes only. A code with no item found keeps an empty
    // description and stays in the report.
    if (!LeggiPerElenco(m_db,
                        QStringLiteral("SELECT \"Codice Articolo\", \"Descrizione Articolo\" FROM \"Anagrafica "
                                       "Articoli\" WHERE \"Codice Articolo\" IN (%1)"),
                        {},
                        codici,
                        [&](Query &q) { descrizioni.insert(q.valore(0).toString(), q.valore(1).toString()); })) {
        r.esito = EsitoDistinte::fallito(m_db.ultimoErrore().descrizione);
        return r;
    }
    // The map is walked in key order, so both lists come out sorted by code.
    for (auto it = segnati.cbegin(); it != segnati.cend(); ++it) {
        const Codice c{it.key(), descrizioni.value(it.key())};
        if (it.value().first)
            r.valore.mancanti << c;
        if (it.value().second)
            r.valore.diversi << c;
    }
    return r;
}

QStringList ConfrontoDistinte::Corpo(const QString &verifica,
                                     const QString &desVerifica,
                                     const QString &campione,
                                     const QString &desCampione,
                                     const Differenze &d)
{
    // Codes take 25 characters plus a space, which puts the descriptions under their heading. A
    // longer code is cut, so the columns never shift.
    QStringList l{QString(),
                  QStringLiteral("Distinta da verificare    : ") + colonna(verifica, 25) + QLatin1Char(' ')
                      + desVerifica,
                  QString(),
                  QStringLiteral("Distinta campione         : ") + colonna(campione, 25) + QLatin1Char(' ')
                      + desCampione,
                  QString(),
                  QStringLiteral("Elenco codici non presenti nella distinta campione"),
                  QString(),
                  colonna(QStringLiteral("Codice                    Descrizione"), 55),
                  QString(55, QLatin1Char('-')),
                  QString()};
    for (const Codice &c : d.mancanti)
        l << colonna(c.codice, 25) + QLatin1Char(' ') + c.descrizione;
    l << QString()
      << colonna(QStringLiteral("Elenco codici con totali quantità diversi rispetto alla distinta campione"), 84)
      << QString() << colonna(QStringLiteral("Codice                    Descrizione"), 84)
      << QString(84, QLatin1Char('-')) << QString();
    // Here the description is cut or padded to 30 characters, while in the list of missing codes
    // it is printed whole.
    for (const Codice &c : d.diversi)
        l << colonna(c.codice, 25) + QLatin1Char(' ') + colonna(c.descrizione, 30);
    return l;
}

QStringList ConfrontoDistinte::Intestazioni(const QString &ragioneSociale, const QDate &data)
{
    const QString uguali(131, QLatin1Char('='));
    // The title line must be as wide as the rules above and below it: 47 characters of text, 40
    // for the company name, 11 before the date, 8 for the date and 25 at the end make 131. A
    // four-digit year would push the closing signs out of line.
    return {QString(),
            uguali,
            QStringLiteral("===  CONFRONTO DISTINTE               Azienda: ") + colonna(ragioneSociale, 40)
                + QStringLiteral("     Data: ") + data.toString(QStringLiteral("dd/MM/yy"))
                + QStringLiteral("           Pag: 1     ==="),
            uguali};
}

QString ConfrontoDistinte::Piede(const QString &ditta, const QString &partitaIva)
{
    // As wide as the headings: 45 characters, 40 for the name, 9, 11 for the VAT number and 26
    // make 131.
    return QStringLiteral("************************  ELABORATO PRESSO : ") + colonna(ditta, 40)
           + QStringLiteral(" P. I. : ") + colonna(partitaIva, 11) + QStringLiteral("  ************************");
}

bool ConfrontoDistinte::ScriviReport(const QString &report,
                                     const QString &verifica,
                                     const QString &campione,
                                     const Differenze &d,
                                     int righePagina,
                                     const QDate &data)
{
    const QString cartella = QFileInfo(report).path();
    const QString corpo = cartella + QLatin1Char('/') + QFileInfo(report).completeBaseName() + QStringLiteral(".tmp");
    if (!QDir().mkpath(cartella))
        return false;
    // The old report goes before anything is written, so that after a failure it cannot be taken
    // for the new one.
    QFile::remove(report);
    const Sessione &se = Sessione::corrente();
    const QStringList intestazioni = Intestazioni(GetRagioneSocialeAzienda(m_db), data);
    const QStringList piedi{Piede(se.RagioneSocialeInstallazione, se.PartitaIvaInstallazione)};
    // The report is printed only when the body was written. The lines per page are worked out from
    // the same headings and footer that are printed, so the two calls must be given the same
    // lists.
    const bool ok = ScriviFileAtomico(corpo,
                                      TestoAnsi::unisciRighe(Corpo(verifica,
                                                                   GetDescrizioneArticolo(m_db, verifica),
                                                                   campione,
                                                                   GetDescrizioneArticolo(m_db, campione),
                                                                   d)))
                    && StampaReportTesto(corpo,
                                         report,
                                         RighePaginaReportStampato(righePagina, intestazioni, piedi),
                                         intestazioni,
                                         piedi,
                                         3,
                                         true);
    // Removed whether or not the printing succeeded; the result is already in `ok` and a failed
    // removal does not change it.
    QFile::remove(corpo);
    return ok;
}

QString ConfrontoDistinte::FileReport()
{
    // The workstation's own folder: the system's temporary folder is shared by every user.
    return QDir(Ambiente::cartellaTempSessione()).filePath(QStringLiteral("ConfrontoDistinte.txt"));
}
