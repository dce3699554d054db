/*
 * Copies the selected customer commitments from another company's SQLite file into the open one.
 * The headers in range are first loaded into memory; the loop then takes them one at a time,
 * reading the rows, adding the masters the company lacks, clearing leftover rows and writing
 * header and rows under one movement number. The first failing step sets `ok` to false with a
 * reason in `perche`, and the later steps run only while `ok` holds, so failures meet at one point
 * that rolls back, tells the user and logs. Rows and stock progressives change in the same
 * transaction and have to stay together there.
 */
#include "documents/ImportImpegni.h"

#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/RecordCondivisi.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheCliFor.h"
#include "rules/LottiMagazzino.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/RicercheDocumenti.h"
#include "rules/RigaMagazzino.h"
#include "rules/SerieDocumenti.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlRecord>

namespace {

const QString Titolo = QStringLiteral("Import ordini/impegni");

// Rows of the other company written into a table of this one by column name: the columns both
// have, dates read back as dates (the other file is SQLite, the company may be a server).
class CopiaRighe
{
public:
    CopiaRighe(DatabaseAzienda &db, const QString &tabella)
        : m_db(db)
        , m_tabella(tabella)
    {
        m_colonne = db.colonne(tabella);
    }
    // The keys of `sostituisci` must be lower case, since each column name is lowered before the
    // lookup. A substitute wins over the source value and is written even when the source record
    // has no such column.
    bool inserisci(const QSqlRecord &r, const QHash<QString, QVariant> &sostituisci = {})
    {
        QStringList nomi, segnaposti;
        QVariantList valori;
        for (const InfoColonna &c : m_colonne) {
            const QString chiave = c.nome.toLower();
            QVariant v;
            if (sostituisci.contains(chiave)) {
                v = sostituisci.value(chiave);
            } else {
                // QSqlRecord matches names without regard to case. A column missing from the
                // source is left out of the INSERT altogether, so the database fills it as for any
                // omitted column.
                const int i = r.indexOf(c.nome);
                if (i < 0)
                    continue;
                v = r.value(i);
                if (c.tipo == TipoColonna::DataOra && !v.isNull())
                    v = DialettoSql::dataDaDb(v);
            }
            // A column the other company left Null takes this company's default where one is required.
            if (v.isNull() && c.obbligatoria)
                continue;
            // The three lists grow together, after both skips, so the nth name, the nth
            // placeholder and the nth value always belong to the same column.
            nomi << DialettoSql::id(c.nome);
            segnaposti << QStringLiteral("?");
            valori << v;
        }
        Query q(m_db);
        return q.esegui(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(DialettoSql::id(m_tabella),
                                 nomi.join(QStringLiteral(", ")),
                                 segnaposti.join(QStringLiteral(", "))),
                        valori);
    }

private:
    DatabaseAzienda &m_db;
    QString m_tabella;
    QList<InfoColonna> m_colonne;
};

// Two outcomes give nullopt, and `ok` tells them apart: false when the statement failed, true when
// it ran and found no row. Callers must therefore test `ok` before they treat an empty result as a
// missing record.
std::optional<QSqlRecord> leggiUno(DatabaseAzienda &db, const QString &sql, const QVariantList &valori, bool &ok)
{
    Query q(db);
    ok = q.esegui(sql, valori);
    if (!ok || !q.next())
        return std::nullopt;
    return q.qt().record();
}

// Serves both databases: the other company for the rows to copy, and this one for rows left over
// under the same number and series. After a failed query the list is empty and `ok` is false; an
// empty list with `ok` true means there are no rows to take.
QList<QSqlRecord> leggiRighe(DatabaseAzienda &db, qint64 numero, const QString &serie, bool &ok)
{
    QList<QSqlRecord> righe;
    Query q(db);
    // The ledger reader's columns first (it reads by position), then every column for the copy.
    ok = q.esegui(QStringLiteral(
                      "SELECT %1, \"m\".* FROM \"Movimenti Magazzino\" \"m\" WHERE \"m\".\"Tipo documento\" = 'I' "
                      "AND \"m\".\"Numero\" = ? AND %2 ORDER BY \"m\".\"Numero Riga\"")
                      .arg(RigaMagazzino::elencoColonne(QStringLiteral("m")),
                           CondizioneSerie(QStringLiteral("\"m\".\"Serie\""), serie)),
                  {double(numero), serie});
    // Row 0, 1, ... as long as the next number is there: a gap ends the commitment's rows.
    int atteso = 0;
    // Rows 0, 1, 3 give two records, and a set that starts at 1 gives none. A repeated number also
    // stops the reading: in 0, 1, 1 the last row is compared with 2.
    while (ok && q.next()) {
        const QSqlRecord r = q.qt().record();
        if (r.value(QStringLiteral("Numero Riga")).toInt() != atteso)
            break;
        righe.append(r);
        ++atteso;
    }
    return righe;
}

} // namespace

ImportImpegni::ImportImpegni(DatabaseAzienda &azienda, qint32 token)
    : m_db(azienda)
    , m_token(token)
{}

QString ImportImpegni::percorsoLog()
{
    return Ambiente::cartellaTempSessione() + QStringLiteral("/ImportImpegni.log");
}

// The result is true even when commitments were skipped, so the caller learns about those from
// `e`. The counters are added to, not reset: pass a fresh `e` for each run.
bool ImportImpegni::Esegui_Import(const QString &percorso,
                                  const SelezioneImportImpegni &s,
                                  EsitoImportImpegni &e,
                                  const std::function<void(const QString &)> &progresso)
{
    QDir().mkpath(QFileInfo(percorsoLog()).absolutePath());
    // Each run empties the log of the one before. A log that cannot be opened does not stop the
    // import.
    QFile log(percorsoLog());
    (void) log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    // Keeps the counter and the log line in step. The flush after each line leaves the reasons
    // readable on disk even if the run ends midway.
    const auto salta = [&e, &log](const QString &riga) {
        ++e.saltati;
        log.write(riga.toUtf8() + '\n');
        log.flush();
    };

    DatabaseAzienda altra;
    ParametriConnessione p;
    p.motore = MotoreDb::Sqlite;
    p.percorso = percorso.trimmed();
    // The other company is only read: its file keeps its locks for its own users, and any write
    // on this connection is refused by the engine.
    if (!altra.apri(p) || !altra.esegui(QStringLiteral("PRAGMA query_only = 1"))) {
        avvisi().messaggio(QStringLiteral("File inesistente o percorso non accessibile. Indicare un percorso valido."),
                           Titolo,
                           Avvisi::Icona::Avviso);
        return false;
    }
    // From here on, each way out has to switch the wait cursor off again, and it is also off while
    // a message is on screen.
    avvisi().cursoreAttesa(true);

    const qint64 daNumero = s.daNumero.trimmed().toLongLong();
    // Text that is not a number converts to 0 just as an empty one does, so a typed "10" with
    // nothing as upper bound selects 10 to 999999.
    qint64 aNumero = s.aNumero.trimmed().toLongLong();
    if (aNumero == 0)
        aNumero = 999999;
    // A date that does not exist, such as 31/02/2024, fails to parse and is treated as no bound.
    QDate daData = QDate::fromString(s.daData.trimmed(), QStringLiteral("dd/MM/yyyy"));
    QDate aData = QDate::fromString(s.aData.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!daData.isValid())
        daData = QDate(1900, 1, 1);
    if (!aData.isValid())
        aData = QDate(3000, 12, 31);
    QString condizioneSerie;
    // The upper date is exclusive and one day later, so times within the last day are kept: up to
    // 31/03/2024 becomes before 01/04/2024, which includes 31/03 at 18:30. The order follows the
    // placeholders of the query, with the series values appended last.
    QVariantList valori{double(daNumero), double(aNumero), daData, aData.addDays(1)};
    const QString daSerie = s.daSerie.trimmed(), aSerie = s.aSerie.trimmed();
    // With no series typed the condition stays empty, which also lets through headers whose series
    // is Null; a comparison would drop them. Bounds are inclusive and compared as text, so "A10"
    // comes before "A2".
    if (!daSerie.isEmpty() && !aSerie.isEmpty()) {
        condizioneSerie = QStringLiteral(" AND \"Serie\" BETWEEN ? AND ?");
        valori << daSerie << aSerie;
    } else if (!daSerie.isEmpty()) {
        condizioneSerie = QStringLiteral(" AND \"Serie\" >= ?");
        valori << daSerie;
    } else if (!aSerie.isEmpty()) {
        condizioneSerie = QStringLiteral(" AND \"Serie\" <= ?");
        valori << aSerie;
    }
    // The block closes the query once the headers are in memory, so no read of the header table
    // stays open on the other file while the commitments are written.
    QList<QSqlRecord> testate;
    {
        Query q(altra);
        if (!q.esegui(QStringLiteral("SELECT * FROM \"Impegni da Clienti\" WHERE \"Numero\" BETWEEN ? AND ? AND "
                                     "\"data\" >= ? AND \"data\" < ?%1 ORDER BY \"Numero\", \"Serie\"")
                          .arg(condizioneSerie),
                      valori)) {
            avvisi().cursoreAttesa(false);
            avvisi().messaggio(QStringLiteral("Errore nella lettura degli ordini/impegni: ")
                                   + altra.ultimoErrore().descrizione,
                               Titolo,
                               Avvisi::Icona::Critico);
            return false;
        }
        while (q.next())
            testate.append(q.qt().record());
    }

    // Built once, before the loop, so the column lists are read a single time and serve all the
    // commitments.
    CopiaRighe testateAzienda(m_db, QStringLiteral("Impegni da Clienti"));
    CopiaRighe righeAzienda(m_db, QStringLiteral("Movimenti Magazzino"));
    CopiaRighe clienti(m_db, QStringLiteral("Anagrafica Clienti"));
    CopiaRighe articoli(m_db, QStringLiteral("Anagrafica Articoli"));
    CopiaRighe lotti(m_db, QStringLiteral("Anagrafica Lotti"));

    for (const QSqlRecord &t : testate) {
        const qint64 numero = t.value(QStringLiteral("Numero")).toLongLong();
        const QString serie = t.value(QStringLiteral("Serie")).toString().trimmed();
        const QString nome = QString::number(numero) + FormattaSerieConBarra(serie);
        // Measured on the trimmed series: "A" followed by blanks counts as one character, while
        // seven letters are refused. This skip goes to the log only, without a message.
        if (serie.size() > 6) {
            salta(QStringLiteral("Ordine/impegno n. ") + nome
                  + QStringLiteral(" non importato: serie oltre sei caratteri."));
            continue;
        }
        // Has to come before the removal of leftover rows further down: that step deletes rows by
        // number and series, and must not reach those of a commitment the company already holds.
        if (EsisteDocumento(m_db, QStringLiteral("I"), QString::number(numero), serie)) {
            avvisi().cursoreAttesa(false);
            avvisi().messaggio(QStringLiteral("Impossibile importare l'ordine/impegno n. ") + nome
                                   + QStringLiteral(": documento già esistente."),
                               Titolo,
                               Avvisi::Icona::Avviso);
            avvisi().cursoreAttesa(true);
            salta(QStringLiteral("Ordine/impegno n. ") + nome
                  + QStringLiteral(" non importato: documento già esistente."));
            continue;
        }
        if (progresso)
            progresso(QStringLiteral("Importazione impegno n. ") + nome);

        // Taken before the transaction starts and compared again just before the commit, so it
        // covers the statements in between.
        const quint64 fallite = IstruzioniFallite();
        QString perche;
        const bool aperta = m_db.iniziaTransazione();
        bool ok = aperta;
        if (!ok)
            perche = QStringLiteral("transazione non aperta");
        bool letto = true;
        // A header without rows is not an error: the list is empty, `letto` stays true and the
        // header is imported alone.
        const QList<QSqlRecord> sorgenti = ok ? leggiRighe(altra, numero, serie, letto) : QList<QSqlRecord>();
        if (ok && !letto) {
            ok = false;
            perche = QStringLiteral("righe non lette");
        }
        // The masters the commitment names and the company lacks, as the other company has them.
        const QString cliente = t.value(QStringLiteral("Codice Cliente")).toString().trimmed();
        if (ok && !cliente.isEmpty() && !EsisteCliFor(m_db, cliente, QStringLiteral("C"))) {
            const auto r = leggiUno(altra,
                                    QStringLiteral("SELECT * FROM \"Anagrafica Clienti\" WHERE \"Codice Cliente\" = ?"),
                                    {cliente},
                                    letto);
            // Fails on a read error or a refused insert. A customer the other company lacks too is
            // no obstacle: the commitment goes on with its code as it stands.
            ok = letto && (!r || clienti.inserisci(*r));
            if (!ok)
                perche = QStringLiteral("cliente ") + cliente + QStringLiteral(" non creato");
        }
        for (int i = 0; ok && i < sorgenti.size(); ++i) {
            const QString articolo = sorgenti.at(i).value(QStringLiteral("Codice Articolo")).toString().trimmed();
            const QString lotto = sorgenti.at(i).value(QStringLiteral("Lotto")).toString().trimmed();
            // Blank codes and codes starting with a dash are not looked up or created as items.
            if (!articolo.isEmpty() && !articolo.startsWith(QLatin1Char('-')) && !EsisteArticolo(m_db, articolo)) {
                const auto r = leggiUno(altra,
                                        QStringLiteral("SELECT * FROM \"Anagrafica Articoli\" WHERE \"Codice "
                                                       "Articolo\" = ?"),
                                        {articolo},
                                        letto);
                ok = letto && (!r || articoli.inserisci(*r));
                if (!ok)
                    perche = QStringLiteral("articolo ") + articolo + QStringLiteral(" non creato");
            }
            // Comes after the item, so a new lot finds its item already in place. The key is the
            // pair: the same lot text under two items means two records.
            if (ok && !articolo.isEmpty() && !lotto.isEmpty() && !EsisteLotto(m_db, articolo, lotto)) {
                const auto r = leggiUno(altra,
                                        QStringLiteral("SELECT * FROM \"Anagrafica Lotti\" WHERE \"Codice Articolo\" = "
                                                       "? AND \"Lotto\" = ?"),
                                        {articolo, lotto},
                                        letto);
                ok = letto && (!r || lotti.inserisci(*r));
                if (!ok)
                    perche = QStringLiteral("lotto ") + lotto + QStringLiteral(" non creato");
            }
        }
        // Rows of the commitment left in the company without their header are taken off the stock
        // and dropped; their movement number serves the copy.
        std::optional<qint32> movimento;
        if (ok) {
            // Leftover rows 0 and 1 with movement 812 are each reversed on the progressives and
            // then deleted, and 812 becomes the number of the new header and rows. Reversal and
            // deletion need the same transaction, or stock and rows would disagree after a
            // failure.
            const QList<QSqlRecord> vecchie = leggiRighe(m_db, numero, serie, letto);
            ok = letto;
            for (int i = 0; ok && i < vecchie.size(); ++i) {
                const RigaMagazzino m = RigaMagazzino::daRecord(vecchie.at(i));
                if (i == 0)
                    movimento = m.numeroMovimento;
                if (!ApplicaMovimentoAProgressivi(m_db, m, true)) {
                    ok = false;
                    perche = QStringLiteral("Errore durante la movimentazione di storno del magazzino");
                    break;
                }
                Query d(m_db);
                ok = d.esegui(QStringLiteral("DELETE FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = ? AND "
                                             "\"Numero Riga\" = ?"),
                              {m.numeroMovimento, m.numeroRiga});
            }
            // A new number is requested only when no leftover row supplied one. Past this block
            // `ok` implies that `movimento` holds a value, which the dereferences below rely on.
            if (ok && !movimento) {
                movimento = GetNuovoNumeroMovimento(m_db);
                ok = movimento.has_value();
            }
            // Covers the failures in this block that set no text of their own; a failed reversal
            // keeps its more precise reason.
            if (!ok && perche.isEmpty())
                perche = QStringLiteral("righe precedenti non rimosse");
        }
        const QVariantList marca = ValoriMarca(m_token);
        // The movement number, hwnd and clientname are set for this company instead of being
        // copied, as the source values refer to the other database.
        if (ok
            && !testateAzienda.inserisci(t,
                                         {{QStringLiteral("numero movimento"), *movimento},
                                          {QStringLiteral("hwnd"), marca.at(0)},
                                          {QStringLiteral("clientname"), marca.at(1)}})) {
            ok = false;
            perche = QStringLiteral("testata non scritta");
        }
        for (int i = 0; ok && i < sorgenti.size(); ++i) {
            if (!righeAzienda.inserisci(sorgenti.at(i), {{QStringLiteral("numero movimento"), *movimento}})) {
                ok = false;
                perche = QStringLiteral("riga ") + QString::number(i) + QStringLiteral(" non scritta");
                break;
            }
            RigaMagazzino m = RigaMagazzino::daRecord(sorgenti.at(i));
            // The record still carries the other company's movement number, so it is replaced here
            // as well as in the insert; otherwise the progressives would be updated with a number
            // that differs from the stored row.
            m.numeroMovimento = *movimento;
            if (!ApplicaMovimentoAProgressivi(m_db, m)) {
                ok = false;
                perche = QStringLiteral("Errore durante la movimentazione del magazzino.");
            }
        }
        // Catches a statement that failed inside a called function without showing in its result;
        // the commitment is then rolled back like any other failure.
        if (ok && IstruzioniFallite() != fallite) {
            ok = false;
            perche = QStringLiteral("errore nella scrittura dell'archivio");
        }
        if (ok && !m_db.confermaTransazione()) {
            ok = false;
            perche = QStringLiteral("conferma non riuscita");
        } else if (!ok && aperta) {
            // Needs `aperta` because `ok` is also false when the transaction never began. The
            // rollback also undoes the masters just created and the removal of leftover rows.
            m_db.annullaTransazione();
        }
        if (!ok) {
            avvisi().cursoreAttesa(false);
            avvisi().messaggio(QStringLiteral("Impossibile importare l'ordine/impegno n. ") + nome
                                   + QStringLiteral(": ") + perche,
                               Titolo,
                               Avvisi::Icona::Avviso);
            avvisi().cursoreAttesa(true);
            salta(QStringLiteral("Ordine/impegno n. ") + nome + QStringLiteral(" non importato: ") + perche);
            continue;
        }
        // Reached only after the commit. With counters starting at zero, the two add up to the
        // headers read: ten headers with two skipped give 8 and 2.
        ++e.importati;
    }
    avvisi().cursoreAttesa(false);
    if (progresso)
        progresso(QStringLiteral("Pronto"));
    return true;
}
