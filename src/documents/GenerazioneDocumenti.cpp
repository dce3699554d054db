/*
 * Turns the lines of a plan, or the order headers found in the database, into saved documents.
 * EseguiGenerazione reads the input and hands it to an Esecuzione, which builds a document in
 * memory, checks it and saves it in one transaction with the marks on its sources; a document that
 * fails is logged and counted, and the run goes on to the next. The count of failed statements,
 * taken before a document's first read, is compared again before its save and its commit.
 * Meanwhile AvvisiRegistro turns messages into log lines. ProvaGenerazione puts a whole run inside
 * a transaction or a temporary copy, so that it can be undone.
 */
#include "documents/GenerazioneDocumenti.h"

#include "core/Avvisi.h"
#include "core/CopieTemporanee.h"
#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/IstruzionePostgres.h"
#include "core/Impostazioni.h"
#include "core/db/MemoriaLetture.h"
#include "core/db/Query.h"
#include "documents/CampiObbligatori.h"
#include "documents/DocumentiDaImpegni.h"
#include "documents/DocumentoVendita.h"
#include "documents/FattureDaContratti.h"
#include "documents/FattureDaDdt.h"
#include "documents/ImpegniDaPreventivi.h"
#include "documents/NumerazioneDocumenti.h"
#include "documents/OrdiniDaImpegni.h"
#include "documents/PianiGenerazione.h"
#include "rules/IstruzioniPreparate.h"
#include "rules/SerieDocumenti.h"

#include <QHash>

#include <optional>

namespace {

// Raised by inizia and lowered by termina. It is one flag for the whole process, not one for each
// database, and it keeps MostraCompletamentoGenerazione silent during a trial.
bool g_provaInCorso = false;

// While a run builds documents nothing is shown: messages go to the run's log and questions
// take their default answer. The hourglass and the status band still reach the user.
class AvvisiRegistro : public Avvisi
{
public:
    // The handler in use is captured in the initialiser list, before installaAvvisi replaces it:
    // the destructor puts it back, and the hourglass and status band calls are forwarded to it.
    // Nested instances must therefore be destroyed in the reverse order of their creation.
    explicit AvvisiRegistro(std::function<void(const QString &)> registro)
        : m_precedente(&avvisi())
        , m_registro(std::move(registro))
    {
        installaAvvisi(this);
    }
    ~AvvisiRegistro() override { installaAvvisi(m_precedente); }
    AvvisiRegistro(const AvvisiRegistro &) = delete;
    AvvisiRegistro &operator=(const AvvisiRegistro &) = delete;

    void messaggio(const QString &testo, const QString &titolo, Icona) override { scrivi(testo, titolo); }
    Risposta domanda(const QString &testo, const QString &titolo, Pulsanti, Icona, Risposta predefinita) override
    {
        scrivi(testo, titolo);
        return predefinita;
    }
    void beep() override {}
    void cursoreAttesa(bool attivo) override { m_precedente->cursoreAttesa(attivo); }
    void barraStato(const QString &testo) override { m_precedente->barraStato(testo); }

private:
    void scrivi(const QString &testo, const QString &titolo)
    {
        // Line breaks become blanks so that one message stays one log line: title "Errore" with
        // text "a", a break and "b" is logged as "Errore: a b".
        QString t = testo;
        t.replace(QLatin1Char('\n'), QLatin1Char(' '));
        m_registro(titolo.isEmpty() ? t : titolo + QStringLiteral(": ") + t);
    }

    Avvisi *m_precedente;
    std::function<void(const QString &)> m_registro;
};

// Plan lines of one new document: consecutive lines with the same number and series.
struct DocumentoPianificato
{
    QString numero, serie;
    QList<QStringList> righe;
};

// Groups by comparing each line with the last group alone, so the plan must keep a document's
// lines together: 10/A, 10/A, 11/A, 10/A gives three groups, the last one a second 10/A. Numbers
// are compared as trimmed text, so "10" and "010" are different documents here. A group is opened
// just to receive a line, so none is empty.
QList<DocumentoPianificato> raggruppaPiano(const QList<QStringList> &righe)
{
    QList<DocumentoPianificato> documenti;
    for (const QStringList &r : righe) {
        const QString numero = r.value(0).trimmed();
        const QString serie = r.value(1).trimmed();
        if (documenti.isEmpty() || documenti.last().numero != numero || documenti.last().serie != serie)
            documenti.append({numero, serie, {}});
        documenti.last().righe.append(r);
    }
    return documenti;
}

// "05/03/2024" becomes "05/03/24"; a text that is no date in that form comes back trimmed but
// otherwise as it was.
QString dataBreveProgresso(const QString &testo)
{
    const QDate d = QDate::fromString(testo.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : testo.trimmed();
}

QString nomeDocumentoGenerato(const QString &docGe, qint64 numero, const QString &serie)
{
    const QString nome = docGe == ModoImpegnoDaPreventivo ? QStringLiteral("Impegno n. ")
                         : docGe == ModoOrdineDaImpegno   ? QStringLiteral("Ordine n. ")
                                                          : QStringLiteral("Fattura n. ");
    return nome + QString::number(numero) + FormattaSerieConBarra(serie);
}

// A few hundred DDT a statement; the rows each statement marks tell which DDT were found still
// to invoice.
QList<std::pair<QString, QVariantList>> marcheDdt(const QList<SorgenteDocumento> &sorgenti)
{
    // 450 DDT give three statements, of 200, 200 and 50 conditions. The values are appended in the
    // order of the conditions, number then series, so the two lists must grow together.
    constexpr qsizetype Blocco = 200;
    QList<std::pair<QString, QVariantList>> istruzioni;
    for (qsizetype i = 0; i < sorgenti.size(); i += Blocco) {
        QStringList condizioni;
        QVariantList valori;
        for (const SorgenteDocumento &s : sorgenti.mid(i, Blocco)) {
            condizioni << QStringLiteral("(\"Numero\" = ? AND %1)")
                              .arg(CondizioneSerie(QStringLiteral("\"Serie\""), s.serie));
            valori << double(s.numero) << s.serie;
        }
        // Rows already invoiced fail the first condition and are not returned, which is how
        // ddtMarcati learns that a DDT was taken by another invoice.
        istruzioni.append(
            {QStringLiteral("UPDATE \"Documenti di trasporto\" SET \"Emessa fattura\" = 1 WHERE "
                            "COALESCE(\"Emessa fattura\", 0) = 0 AND (%1) RETURNING \"Numero\", \"Serie\"")
                 .arg(condizioni.join(QStringLiteral(" OR "))),
             valori});
    }
    return istruzioni;
}

// A server's queue marks them in one statement whatever their number, the keys as JSON: its plan
// is kept for the connection (the keys' row estimate is the same for any number of them), where
// conditions of numbered values were parsed and planned again at every invoice. Each key meets
// the rows the conditions above meet: its number, and a blank series any blank or missing one.
std::pair<QString, QVariantList> marcheDdtInFila(DatabaseAzienda &db, const QList<SorgenteDocumento> &sorgenti)
{
    QList<QVariantList> chiavi;
    for (const SorgenteDocumento &s : sorgenti)
        chiavi << QVariantList{double(s.numero), s.serie};
    const QStringList colonne{QStringLiteral("Numero"), QStringLiteral("Serie")};
    // The text from RigheDaJson takes the place of both %1 in the statement, so the same JSON is
    // bound twice, once for each.
    const QString json = RigheJson(db, colonne, chiavi);
    // The numbers found first as one array: the kept plan then finds the rows by their index,
    // where a join to the keys could be planned over the whole table.
    return {QStringLiteral(
                "UPDATE \"Documenti di trasporto\" SET \"Emessa fattura\" = 1 WHERE COALESCE(\"Emessa "
                "fattura\", 0) = 0 AND \"Numero\" = ANY (ARRAY(SELECT k.\"Numero\" FROM %1)) AND EXISTS "
                "(SELECT 1 FROM %1 WHERE \"Documenti di "
                "trasporto\".\"Numero\" = k.\"Numero\" AND CASE WHEN TRIM(COALESCE(k.\"Serie\", '')) = '' "
                "THEN COALESCE(TRIM(\"Documenti di trasporto\".\"Serie\"), '') = COALESCE(k.\"Serie\", '') "
                "ELSE \"Documenti di trasporto\".\"Serie\" = k.\"Serie\" END) RETURNING \"Numero\", \"Serie\"")
                .arg(RigheDaJson(QStringLiteral("Documenti di trasporto"), colonne)),
            {json, json}};
}

// Each DDT takes the rows it marked (number and stored series); one named twice finds none left
// the second time, as if it had been invoiced meanwhile.
bool ddtMarcati(const QList<SorgenteDocumento> &sorgenti,
                const QList<std::pair<double, QVariant>> &marcati,
                QString &perche)
{
    // One flag for each marked row, so that a row serves one source. The inner loop goes on after
    // a match: if two stored rows share a number and a matching series, the first source naming
    // them takes both.
    QList<bool> presi(marcati.size(), false);
    for (const SorgenteDocumento &s : sorgenti) {
        bool trovato = false;
        for (qsizetype j = 0; j < marcati.size(); ++j) {
            if (presi.at(j) || marcati.at(j).first != double(s.numero)
                || !SerieCorrisponde(marcati.at(j).second, s.serie))
                continue;
            presi[j] = true;
            trovato = true;
        }
        if (!trovato) {
            perche = QStringLiteral("il D.d.T. n. ") + QString::number(s.numero) + FormattaSerieConBarra(s.serie)
                     + QStringLiteral(" è già stato fatturato");
            return false;
        }
    }
    return true;
}

const QString ErroreMarcaDdt = QStringLiteral("errore nella marcatura dei D.d.T.");

// One run over a plan or over a list of order headers. The options and the result are held by
// reference and must outlive it. Both entry points bring each document to concludi, which checks
// it, calls salva and updates the counts, so a discarded document is counted in the same place as
// a saved one.
class Esecuzione
{
public:
    Esecuzione(DatabaseAzienda &db, const OpzioniGenerazione &o, EsitoGenerazione &e)
        : m_db(db)
        , m_o(o)
        , m_e(e)
        , m_postazione(o.idPostazione.isEmpty() ? Sessione::corrente().IdPostazione : o.idPostazione)
        , m_contratti(o.docGe == ModoFatturaContratto)
        , m_preventivi(o.docGe == ModoImpegnoDaPreventivo)
    {}

    void registra(const QString &riga)
    {
        m_e.registro << riga;
        if (m_o.registro)
            m_o.registro(riga);
    }

    // Callers report before they add the line to m_fatti, so the figure passed is the number of
    // lines finished before this one. A callback that returns false raises m_ferma, which is
    // looked at between documents: the one under way is still completed.
    void progresso(const QString &testo)
    {
        avvisi().barraStato(testo);
        if (m_o.progresso && !m_o.progresso({m_fatti, m_totale, testo}))
            m_ferma = true;
    }

    void esegui(const QList<QStringList> &righe)
    {
        // The total counts plan lines, not documents, as m_fatti does in documento: two invoices
        // of three DDT each make a total of 6.
        m_totale = int(righe.size());
        // An empty list of excluded codes can mean that there are none or that the read failed;
        // the count of failed statements tells the two apart. After a failure documento discards
        // each document, since excluded items could otherwise be invoiced. Contracts and quotes
        // read no list here, so their flag comes out true.
        const quint64 prima = IstruzioniFallite();
        if (!m_contratti && !m_preventivi)
            m_esclusi = CodiciArticoloEsclusi(m_db);
        m_esclusiLetti = IstruzioniFallite() == prima;
        // A failure here is just logged, because documento empties the table again before each
        // invoice and discards the invoice if that fails.
        if (m_o.riepilogaPerQuantita && !AzzeraRiepilogoDDT(m_db, m_postazione))
            registra(QStringLiteral("Errore nell'azzeramento del riepilogo DDT della postazione."));
        const QList<DocumentoPianificato> documenti = raggruppaPiano(righe);
        // Several documents at a time: whether their numbers are taken, and the DDT they bill
        // (headers and rows), each in one statement: on a server each read is a round trip. An
        // invoice's save writes its own number and marks its own DDT only, and both are checked
        // again under the save's lock.
        const bool daDdt = !m_contratti && !m_preventivi && !m_o.riepilogaPerQuantita;
        // 60 documents are handled as blocks of 25, 25 and 10, and both sets of prior reads are
        // dropped at the end of their block.
        constexpr qsizetype DocumentiPerLettura = 25;
        for (qsizetype i = 0; i < documenti.size() && !m_ferma; i += DocumentiPerLettura) {
            const auto blocco = documenti.mid(i, DocumentiPerLettura);
            DocumentiLetti esistenti;
            // Quotes need no such check, since apriNuovo looks for a free number itself. A plan
            // number that does not parse gives 0 and is left out of the list; documento rejects it
            // later with its own reason.
            if (!m_preventivi && m_esclusiLetti) {
                QList<std::pair<qint64, QString>> numeri;
                for (const DocumentoPianificato &p : blocco)
                    if (const qint64 n = p.numero.toLongLong(); n > 0)
                        numeri.append({n, ValoreSerie(p.serie)});
                (void) esistenti.leggi(m_db, m_o.docVe, numeri);
            }
            DocumentiLetti letti;
            // Summarised invoices are left out because their rows come from the work table and not
            // from the single DDT.
            if (daDdt && m_esclusiLetti) {
                QList<std::pair<qint64, QString>> chiavi;
                for (const DocumentoPianificato &p : blocco)
                    for (const QStringList &r : p.righe)
                        if (const qint64 n = r.value(3).trimmed().toLongLong(); n > 0)
                            chiavi.append({n, ValoreSerie(r.value(4))});
                (void) letti.leggi(m_db, QStringLiteral("DDT"), chiavi);
            }
            for (const DocumentoPianificato &p : blocco) {
                documento(p, esistenti, letti);
                if (m_ferma) {
                    // A stop asked for when the last line is already done leaves nothing undone,
                    // so it is not reported as an interruption.
                    m_e.interrotta = m_fatti < m_totale;
                    break;
                }
            }
        }
        avvisi().barraStato(QStringLiteral("Pronto."));
    }

    // One order per header: the first at its planned number, each further one at the number
    // after the last; each takes the first free number at or above at its save.
    void eseguiOrdini(const QList<TestataOrdineDaGenerare> &testate)
    {
        m_totale = int(testate.size());
        qint64 prossimo = 0;
        for (const TestataOrdineDaGenerare &t : testate) {
            // The planned number counts for the first header alone; from the second on prossimo is
            // above zero and wins over t.numero. A planned number of zero or less starts from 1.
            const qint64 numero = prossimo > 0 ? prossimo : (t.numero > 0 ? t.numero : 1);
            if (m_e.primoNumero == 0) {
                m_e.primoNumero = numero;
                m_e.primaSerie = t.serie;
            }
            // Taken before the document's first read, so that any statement failing from here on
            // shows as a difference in concludi or salva and stops the save.
            const quint64 fallite = IstruzioniFallite();
            m_db.azzeraErrore();
            DocumentoVendita doc(m_db, m_o.docVe, m_o.token);
            doc.azzera();
            QString perche;
            bool scartato = !apriNuovo(doc, numero, t.serie, perche);
            QList<RigaSorgente> righe;
            if (!scartato) {
                TestataDocumento &h = doc.testata();
                h.data = t.data;
                (void) doc.applicaCausale(t.causale);
                h.dataDDT = t.dataEvasione;
                const auto esito
                    = CaricaDaGenerazioneDocumenti(m_db, doc, t.fornitore, t.fornitoreStandard, m_postazione, righe);
                if (esito == EsitoCaricamentoOrdine::NessunaRiga) {
                    scartato = true;
                    perche = QStringLiteral("nessuna riga da ordinare");
                } else if (esito == EsitoCaricamentoOrdine::RigaRifiutata) {
                    scartato = true;
                    perche = QStringLiteral("una riga è stata rifiutata");
                } else if (esito != EsitoCaricamentoOrdine::Caricato) {
                    scartato = true;
                    perche = QStringLiteral("errore nella lettura dell'archivio");
                }
            }
            // This name carries the number tried, which may not be the one given at the save; the
            // log line of a saved order uses the final number instead.
            const QString chi = nomeDocumentoGenerato(m_o.docGe, numero, t.serie) + QStringLiteral(" (fornitore ")
                                + (t.fornitore.isEmpty() ? t.fornitoreStandard : t.fornitore) + QLatin1Char(')');
            progresso(chi);
            ++m_fatti;
            // Orders have no DDT and no contracts to mark, hence the two empty lists: their
            // sources are the rows gathered in righe.
            concludi(doc, chi, numero, t.serie, {}, {}, righe, fallite, scartato, perche);
            // Goes on from the higher of the number just tried and the last one saved. Tried 10
            // but saved as 12, the next is 13; if 13 then fails, max(13, 12) + 1 gives 14. With
            // nothing saved yet it is the tried number plus one.
            prossimo = (m_e.documenti.isEmpty() ? numero : std::max(numero, m_e.documenti.last().numero)) + 1;
            if (m_ferma) {
                m_e.interrotta = m_fatti < m_totale;
                break;
            }
        }
        avvisi().barraStato(QStringLiteral("Pronto."));
    }

private:
    // Commitments and orders take the first free number at or above the planned one when saved:
    // the document is opened new there.
    bool apriNuovo(DocumentoVendita &doc, qint64 numero, const QString &serie, QString &perche)
    {
        // With 7 planned and both 7 and 8 taken, the document is opened at 9. The numbering is not
        // locked yet, so 9 may be gone by the time of the save; salva looks again under the lock.
        // Any answer from carica other than a new document counts as a read error, since the
        // number had just been reported free.
        const auto libero = NumeroDocumentoLibero(m_db, doc.tipo(), numero, serie);
        if (!libero || doc.carica(*libero, serie, false) != DocumentoVendita::EsitoCaricamento::Nuovo) {
            perche = QStringLiteral("errore nella lettura dell'archivio");
            return false;
        }
        return true;
    }

    // The plain reason goes to fallimenti, which testoCompletamento lists in the closing message;
    // the log gets the same line with its suffix.
    void salta(const QString &chi, const QString &perche)
    {
        ++m_e.saltati;
        const QString riga = chi + QStringLiteral(": ") + perche;
        m_e.fallimenti << riga;
        registra(riga + QStringLiteral(" Non salvata."));
    }

    void documento(const DocumentoPianificato &p, const DocumentiLetti &esistenti, const DocumentiLetti &letti)
    {
        // The first line supplies the header data for the whole document. It exists because
        // raggruppaPiano opens a group just to put a line in it.
        const QStringList &prima = p.righe.first();
        bool valido = false;
        const qint64 numero = p.numero.toLongLong(&valido);
        const QString serie = ValoreSerie(p.serie);
        // Recorded before the document is known to succeed, so it stays zero when no line gave a
        // usable number, and MostraCompletamentoGenerazione then shows nothing.
        if (m_e.primoNumero == 0 && valido) {
            m_e.primoNumero = numero;
            m_e.primaSerie = serie;
        }
        const QString chi = nomeDocumentoGenerato(m_o.docGe, numero, serie);
        const quint64 fallite = IstruzioniFallite();
        m_db.azzeraErrore();
        DocumentoVendita doc(m_db, m_o.docVe, m_o.token);
        doc.azzera();
        QList<SorgenteDocumento> sorgenti;
        // The reason is set beforehand for the two causes already known at this point; it is read
        // when scartato is true, and each later step that discards the document replaces it.
        bool scartato = !valido || numero <= 0 || !m_esclusiLetti;
        QString perche = !m_esclusiLetti ? QStringLiteral("errore nella lettura dell'archivio")
                                         : QStringLiteral("numero non valido");
        if (!scartato && m_preventivi) {
            scartato = !apriNuovo(doc, numero, serie, perche);
        } else if (!scartato) {
            // An invoice must open at exactly its planned number, unlike a commitment, which moves
            // on to a free one. So finding a stored document there is a reason to discard it and
            // not to try the next number.
            const auto letto = doc.carica(numero, serie, false, &esistenti);
            if (letto == DocumentoVendita::EsitoCaricamento::Caricato) {
                scartato = true;
                perche = QStringLiteral("il numero è già di una fattura in archivio");
            } else if (letto == DocumentoVendita::EsitoCaricamento::Errore) {
                scartato = true;
                perche = QStringLiteral("errore nella lettura dell'archivio");
            }
        }
        if (!scartato) {
            // The causal and its description sit one field further on in the contracts' and
            // quotes' plans, which have no VAT competence date.
            const int campoCausale = m_contratti || m_preventivi ? 5 : 6;
            TestataDocumento &t = doc.testata();
            t.data = QDate::fromString(prima.value(2).trimmed(), QStringLiteral("dd/MM/yyyy"));
            (void) doc.applicaCausale(prima.value(campoCausale).trimmed());
            // Comes after applicaCausale so that the plan's own text has the last word; a blank
            // field leaves the description as it stands. For deferred invoices the causal is field
            // 6 and this text field 7; for contracts and quotes they are 5 and 6.
            if (!prima.value(campoCausale + 1).trimmed().isEmpty())
                t.descrizioneCausale = prima.value(campoCausale + 1).trimmed();
            if (!m_contratti && !m_preventivi)
                t.dataCompetenzaIva = QDate::fromString(prima.value(8).trimmed(), QStringLiteral("dd/MM/yyyy"));
        }
        QList<ContrattoFatturato> contratti;
        QList<RigaSorgente> righeSorgenti;
        qint32 contatore = 0;
        // Emptied for each invoice, with contatore back at zero, or the rows queued for the
        // previous invoice would be summed into this one.
        if (!scartato && m_o.riepilogaPerQuantita && !AzzeraRiepilogoDDT(m_db, m_postazione)) {
            scartato = true;
            perche = QStringLiteral("errore nel riepilogo dei DDT");
        }
        bool primaRiga = true;
        int trovati = 0; // quotes found
        for (const QStringList &r : p.righe) {
            if (m_preventivi) {
                if (m_o.progresso && !m_o.progresso({m_fatti, m_totale, chi}))
                    m_ferma = true;
                ++m_fatti;
                // A discarded document still walks through its remaining lines without loading
                // them, so that m_fatti grows by one for each line and the progress can reach
                // m_totale.
                if (scartato)
                    continue;
                // A quote's line has its series in field 8, while a DDT's line has it in field 4;
                // field 4 here goes to the reference text instead.
                const QString numeroPrev = r.value(3).trimmed();
                const QString seriePrev = r.value(8).trimmed();
                const QString nome = QStringLiteral("preventivo n. ") + numeroPrev + FormattaSerieConBarra(seriePrev);
                // The row selection and net prices of the line that started the commitment serve
                // all its lines.
                const auto esito
                    = CaricaDaPreventivi(m_db,
                                         doc,
                                         primaRiga,
                                         numeroPrev,
                                         seriePrev,
                                         TestoRiferimentoPreventivo(m_db, numeroPrev, seriePrev, r.value(4)),
                                         prima.value(9),
                                         prima.value(10).trimmed() == QLatin1String("1"),
                                         TestoRiferimentoControparte(m_db, numeroPrev, seriePrev, QStringLiteral("P")),
                                         righeSorgenti);
                // Stays true until a quote is found, so that the first one found supplies the
                // header: for lines missing, found, found the loader receives true, true, false.
                primaRiga = primaRiga && esito == EsitoCaricamentoPreventivo::NonTrovato;
                // A missing quote is logged and the commitment goes on with the others; it is
                // discarded after the loop if trovati is still zero. A rejected row or a read
                // error discards it at once.
                if (esito == EsitoCaricamentoPreventivo::Caricato)
                    ++trovati;
                else if (esito == EsitoCaricamentoPreventivo::NonTrovato)
                    registra(chi + QStringLiteral(": ") + nome + QStringLiteral(" non trovato."));
                else {
                    scartato = true;
                    perche = esito == EsitoCaricamentoPreventivo::RigaRifiutata
                                 ? QStringLiteral("una riga del ") + nome + QStringLiteral(" è stata rifiutata")
                                 : QStringLiteral("errore nella lettura del ") + nome;
                }
                continue;
            }
            if (m_contratti) {
                // No status-band text for contracts: the progress bar alone.
                if (m_o.progresso && !m_o.progresso({m_fatti, m_totale, chi}))
                    m_ferma = true;
                ++m_fatti;
                if (scartato)
                    continue;
                const QString codice = r.value(3).trimmed();
                // The end of the period of the line that started the invoice serves all its lines
                // for the contracts' marks; each line's own due date names its period.
                const auto esito = CaricaDaContratti(m_db,
                                                     doc,
                                                     primaRiga,
                                                     codice,
                                                     r.value(7),
                                                     r.value(8),
                                                     prima.value(9),
                                                     TestoRiferimentoContratto(codice, r.value(4)),
                                                     contratti,
                                                     r.value(10));
                // As with quotes, the header comes from the first contract that is found and not
                // necessarily from the first line.
                primaRiga = primaRiga && esito == EsitoCaricamentoContratto::NonTrovato;
                if (esito == EsitoCaricamentoContratto::NonTrovato)
                    registra(chi + QStringLiteral(": contratto ") + codice + QStringLiteral(" del cliente ")
                             + r.value(7).trimmed() + QStringLiteral(" non trovato."));
                else if (esito != EsitoCaricamentoContratto::Caricato) {
                    scartato = true;
                    perche = esito == EsitoCaricamentoContratto::RigaRifiutata
                                 ? QStringLiteral("una riga del contratto ") + codice
                                       + QStringLiteral(" è stata rifiutata")
                                 : QStringLiteral("errore nella lettura del contratto ") + codice;
                }
                continue;
            }
            const QString numeroDdt = r.value(3).trimmed();
            const QString serieDdt = r.value(4).trimmed();
            progresso(QStringLiteral("Elaborazione D.d.T. n. ") + numeroDdt + FormattaSerieConBarra(serieDdt)
                      + QStringLiteral(" del ") + dataBreveProgresso(r.value(5)));
            ++m_fatti;
            if (scartato)
                continue;
            if (m_o.riepilogaPerQuantita) {
                // Here the rows are just queued. The counter is passed by reference and carries
                // the numbering from one DDT to the next: if the first brings it to 4, the second
                // goes on from there.
                if (!AccodaRigheRiepilogoDDT(m_db, numeroDdt, serieDdt, m_postazione, contatore)) {
                    scartato = true;
                    perche = QStringLiteral("errore nel riepilogo dei DDT");
                }
                continue;
            }
            const QString riferimenti = TestoRiferimentoDdt(m_db, numeroDdt, serieDdt, r.value(5).trimmed(), &letti);
            // The excluded codes read once by esegui are passed in, so the loader need not read
            // the setting again at each DDT.
            const auto esito
                = CaricaDaDdT(m_db, doc, primaRiga, numeroDdt, serieDdt, riferimenti, sorgenti, &m_esclusi, &letti);
            primaRiga = false;
            if (esito == EsitoCaricamentoDdt::NonTrovato)
                registra(chi + QStringLiteral(": D.d.T. n. ") + numeroDdt + FormattaSerieConBarra(serieDdt)
                         + QStringLiteral(" non trovato."));
            else if (esito != EsitoCaricamentoDdt::Caricato) {
                scartato = true;
                perche = esito == EsitoCaricamentoDdt::RigaRifiutata
                             ? QStringLiteral("una riga del D.d.T. n. ") + numeroDdt + FormattaSerieConBarra(serieDdt)
                                   + QStringLiteral(" è stata rifiutata")
                             : QStringLiteral("errore nella lettura del D.d.T. n. ") + numeroDdt
                                   + FormattaSerieConBarra(serieDdt);
            }
        }
        // Runs after the loop because rows are summed across all the DDT of the invoice, which
        // must all be in the work table first. It also fills sorgenti, on which the marks depend.
        if (!scartato && m_o.riepilogaPerQuantita) {
            const auto esito = CaricaDaDdTRiepilogati(m_db, doc, m_postazione, sorgenti);
            if (esito != EsitoCaricamentoDdt::Caricato) {
                scartato = true;
                perche = esito == EsitoCaricamentoDdt::RigaRifiutata ? QStringLiteral("una riga è stata rifiutata")
                         : esito == EsitoCaricamentoDdt::NonTrovato  ? QStringLiteral("nessun D.d.T. da fatturare")
                                                                     : QStringLiteral("errore nel riepilogo dei DDT");
            }
        }
        if (!scartato && m_preventivi && trovati == 0) {
            scartato = true;
            perche = QStringLiteral("nessun preventivo trovato");
        }
        // The DDT that were not found are just logged by the loop; if none was found there is
        // nothing to bill or to mark, and the invoice is dropped instead of being saved without
        // sources.
        if (!scartato && !m_contratti && !m_preventivi && sorgenti.isEmpty()) {
            scartato = true;
            perche = QStringLiteral("nessun D.d.T. da fatturare");
        }
        if (!scartato && m_contratti && contratti.isEmpty()) {
            scartato = true;
            perche = QStringLiteral("nessun contratto da fatturare");
        }
        // Called for discarded documents too: that is where the failure is logged and counted and
        // the progress reported.
        concludi(doc, chi, numero, serie, sorgenti, contratti, righeSorgenti, fallite, scartato, perche);
    }

    // The checks of a built document, its save with the marks of its sources, and the count.
    void concludi(DocumentoVendita &doc,
                  const QString &chi,
                  qint64 numero,
                  const QString &serie,
                  const QList<SorgenteDocumento> &sorgenti,
                  const QList<ContrattoFatturato> &contratti,
                  const QList<RigaSorgente> &righeSorgenti,
                  quint64 fallite,
                  bool scartato,
                  QString perche)
    {
        // A read that failed on the way may have left a default in the document: never stored.
        if (!scartato && IstruzioniFallite() != fallite) {
            scartato = true;
            perche = QStringLiteral("errore nella lettura dell'archivio");
        }
        if (!scartato) {
            (void) doc.calcolaTotaliPerSalvare();
            // Read after the totals are computed, so the check sees the document as it will be
            // saved. With noPrompt set no question is put to the user, and what the check reports
            // goes to the log after the document's name.
            ContestoObbligatori c = LeggiContestoObbligatori(m_db, doc);
            c.noPrompt = true;
            c.registro = [this, &chi](const QString &riga) { registra(chi + QStringLiteral(": ") + riga); };
            if (!VerificaCampiObbligatori(doc.documento(), c).ok) {
                scartato = true;
                perche = QStringLiteral("un campo obbligatorio manca");
            }
        }
        // The same count of failed statements goes on to salva, whose last comparison therefore
        // also covers the reads made by the totals and the mandatory field check above.
        if (!scartato)
            scartato = !salva(doc, numero, serie, sorgenti, contratti, righeSorgenti, fallite, perche);
        if (scartato) {
            salta(chi, perche);
        } else {
            ++m_e.salvati;
            // Read back from the document because a commitment or an order may have been saved
            // under a number other than the planned one. eseguiOrdini works out its next number
            // from this entry.
            const qint64 salvato = doc.documento().testata.numero;
            m_e.documenti.append({salvato, serie, doc.documento().testata.data});
            // The ending follows the gender of the noun: "Impegno" and "Ordine" take "salvato",
            // "Fattura" takes "salvata".
            registra(nomeDocumentoGenerato(m_o.docGe, salvato, serie)
                     + (m_primoLibero ? QStringLiteral(" salvato.") : QStringLiteral(" salvata.")));
        }
        if (m_o.progresso && !m_o.progresso({m_fatti, m_totale, chi}))
            m_ferma = true;
    }

    // Number and marks checked and written in the transaction that saves the document.
    bool salva(DocumentoVendita &doc,
               qint64 numero,
               const QString &serie,
               const QList<SorgenteDocumento> &sorgenti,
               const QList<ContrattoFatturato> &contratti,
               const QList<RigaSorgente> &righeSorgenti,
               quint64 fallite,
               QString &perche)
    {
        // A server takes the transaction's begin, the lock, the number's check, the DDT marks and
        // the document's movement reads in one round trip, in that order: a failed check rolls
        // the marks back with the rest.
        std::optional<FilaPostgres> fila;
        // Without a queue each step below takes its second form: the same lock, number check and
        // marks, sent as separate statements.
        if (FilaPostgres::disponibile(m_db))
            fila.emplace(m_db);
        // At level zero the transaction's begin is the first entry of the queue, so a failure at
        // position 0 means that it did not open. Inside a trial run a transaction is already open
        // and position 0 cannot be read that way.
        const bool inizioInFila = fila && m_db.livelloTransazione() == 0;
        if (!(fila ? m_db.iniziaTransazioneInFila(*fila) : m_db.iniziaTransazione())) {
            perche = QStringLiteral("errore nell'apertura della transazione");
            return false;
        }
        std::optional<NumeroLiberoInFila> liberoInFila;
        QList<int> marche;
        if (fila) {
            // Queued ahead of the marks, because entries run in the order they are added: the
            // numbering must be locked before the number is checked and anything is written.
            liberoInFila.emplace(*fila, doc.tipo(), numero, serie);
            if (!sorgenti.isEmpty()) {
                const auto [sql, valori] = marcheDdtInFila(m_db, sorgenti);
                marche << fila->aggiungi(sql, valori, true);
            }
            // A new document's save declares its stamp as the transaction's own after the marks,
            // then reads what gives it its movement number: both here, in the same round trip.
            if (doc.nuovo()) {
                (void) m_db.accodaMarcaPropria(*fila, m_o.token, Sessione::corrente().IdPostazione);
                doc.accodaMovimento(*fila);
            }
            (void) fila->esegui();
            if (inizioInFila && fila->fallita() == 0) {
                m_db.annullaTransazione();
                perche = QStringLiteral("errore nell'apertura della transazione");
                return false;
            }
        }
        // From here until the end of the transaction the lock keeps the numbering still, so the
        // number found free below stays free until the document is written.
        bool ok = fila ? !liberoInFila->bloccoFallito() : BloccaNumerazioneDocumento(m_db, doc.tipo(), serie);
        bool riservato = false;
        if (ok) {
            const auto libero = fila ? liberoInFila->libero() : NumeroDocumentoLibero(m_db, doc.tipo(), numero, serie);
            // True when the free number is the planned one and the document already bears it with
            // the same series. A commitment planned at 7 but opened at 9 gives false, and the save
            // is then not told that its number is reserved.
            riservato = libero && *libero == numero && doc.testata().numero == numero
                        && SerieDocumento(doc.testata().serie) == SerieDocumento(serie);
            if (!libero) {
                ok = false;
                perche = QStringLiteral("errore nella lettura della numerazione");
            } else if (*libero != numero && !m_primoLibero) {
                ok = false;
                perche = QStringLiteral("il numero è stato preso nel frattempo");
            }
        } else {
            perche = QStringLiteral("errore nel blocco della numerazione");
        }
        if (ok && fila) {
            QList<std::pair<double, QVariant>> marcati;
            for (const int voce : std::as_const(marche)) {
                // Entries after a failed one do not run: with the failure at 2 and the mark at 3
                // there is no result to read. A negative position means that nothing failed, and a
                // failure after the mark leaves its rows readable.
                if (fila->fallita() >= 0 && fila->fallita() <= voce) {
                    ok = false;
                    perche = ErroreMarcaDdt;
                    break;
                }
                IstruzionePostgres &q = fila->risultato(voce);
                while (q.passo())
                    marcati.append({q.valore(0).toDouble(), q.valore(1)});
            }
            ok = ok && ddtMarcati(sorgenti, marcati, perche);
        } else if (ok && !MarcaDdtFatturati(m_db, sorgenti, perche)) {
            ok = false;
        }
        // The sources are marked before the document is written, so one that was taken meanwhile
        // stops the work before the save. Each step runs only if those before it succeeded, which
        // keeps the first reason in perche.
        if (ok && !MarcaContrattiFatturati(m_db, m_o.token, contratti, perche))
            ok = false;
        if (ok && !MarcaRigheElaborate(m_db, righeSorgenti, perche))
            ok = false;
        // The number just found free under the lock this transaction holds.
        if (ok && riservato)
            doc.impostaNumeroRiservato();
        if (ok && !doc.salva()) {
            ok = false;
            perche = QStringLiteral("il salvataggio non è riuscito");
        }
        // Catches a statement that failed without its caller reporting it; the comparison has to
        // come before the commit, while everything can still be rolled back.
        if (ok && IstruzioniFallite() != fallite) {
            ok = false;
            perche = QStringLiteral("errore nella scrittura dell'archivio");
        }
        if (ok && !m_db.confermaTransazione()) {
            perche = QStringLiteral("errore nella conferma della transazione");
            return false;
        }
        // Rolls back the marks, the document and the lock together, so the sources of an unsaved
        // document remain available to a later run.
        if (!ok)
            m_db.annullaTransazione();
        return ok;
    }

    DatabaseAzienda &m_db;
    // Must stay declared before m_primoLibero, whose default initialiser reads it: members are
    // initialised in the order of their declaration.
    const OpzioniGenerazione &m_o;
    EsitoGenerazione &m_e;
    QString m_postazione;
    QStringList m_esclusi;
    // False until esegui has read the codes without a failed statement. It starts false so that
    // documento builds nothing on a list that was not read.
    bool m_esclusiLetti = false;
    bool m_contratti = false;  // invoices from periodic contracts
    bool m_preventivi = false; // commitments from quotes
    // Commitments and orders have no legal sequence to keep: one whose planned number was taken
    // meanwhile takes the next free one instead of being left unsaved.
    bool m_primoLibero = m_o.docGe == ModoImpegnoDaPreventivo || m_o.docGe == ModoOrdineDaImpegno;
    // Plan lines when esegui runs, order headers when eseguiOrdini does; m_totale is in the same
    // unit.
    int m_fatti = 0;
    int m_totale = 0;
    // Once raised it is not lowered again: an Esecuzione that was stopped does not resume.
    bool m_ferma = false;
};

} // namespace

// Has to run inside the caller's transaction. When it returns false, marks already written by its
// statements are still in place, and the caller must roll them back. The rows of all the
// statements are gathered before the match, so a DDT named in two different blocks is also
// recognised as a duplicate.
bool MarcaDdtFatturati(DatabaseAzienda &db, const QList<SorgenteDocumento> &sorgenti, QString &perche)
{
    QList<std::pair<double, QVariant>> marcati;
    for (const auto &[sql, valori] : marcheDdt(sorgenti)) {
        Query q(db);
        if (!q.esegui(sql, valori)) {
            perche = ErroreMarcaDdt;
            return false;
        }
        while (q.next())
            marcati.append({q.valore(0).toDouble(), q.valore(1)});
    }
    return ddtMarcati(sorgenti, marcati, perche);
}

// Like the DDT marks, this needs an open transaction: a false result can leave some rows already
// marked, to be undone by the caller's rollback. With no rows no statement is sent and the result
// is true.
bool MarcaRigheElaborate(DatabaseAzienda &db, const QList<RigaSorgente> &righe, QString &perche)
{
    // A few hundred rows a statement, each still in the state it was read in; the rows marked
    // tell which one changed meanwhile.
    constexpr qsizetype Blocco = 200;
    QHash<std::pair<qint64, int>, int> marcate; // times each row was marked
    for (qsizetype i = 0; i < righe.size(); i += Blocco) {
        QStringList condizioni;
        QVariantList valori;
        for (const RigaSorgente &r : righe.mid(i, Blocco)) {
            // A state read as Null is none, as the stored one is.
            condizioni << QStringLiteral("(\"Numero Movimento\" = ? AND \"Numero Riga\" = ? AND "
                                         "COALESCE(TRIM(\"Stato rigo ordine\"), '') = COALESCE(?, ''))");
            // Three values for each row, in the order of the placeholders. The state is trimmed on
            // both sides of the comparison, so padding alone does not pass for a change.
            valori << r.numeroMovimento << r.numeroRiga << r.statoLetto.trimmed();
        }
        Query q(db);
        if (!q.esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Stato rigo ordine\" = 'E' WHERE %1 "
                                     "RETURNING \"Numero Movimento\", \"Numero Riga\"")
                          .arg(condizioni.join(QStringLiteral(" OR "))),
                      valori)) {
            perche = QStringLiteral("errore nella marcatura delle righe elaborate");
            return false;
        }
        // A row whose state changed since it was read fails its condition, so it is neither
        // updated nor returned, and its count stays at zero.
        while (q.next())
            ++marcate[{q.valore(0).toLongLong(), q.valore(1).toInt()}];
    }
    // Each row takes its own mark; one named twice finds none left the second time.
    for (const RigaSorgente &r : righe) {
        // The index operator inserts a zero for a row that was not marked, so the test below
        // catches both that case and a row whose marks are used up. The reference lets the
        // decrement reach the table.
        int &volte = marcate[{qint64(r.numeroMovimento), r.numeroRiga}];
        if (volte < 1) {
            perche = r.descrizione + QStringLiteral(" è stata elaborata nel frattempo");
            return false;
        }
        --volte;
    }
    return true;
}

// With 3 saved and 1 left out an invoice run gives "Generate n. 3 nuove fatture." and "Non
// generate n. 1 fatture:", followed by one line for each reason. The wording depends on docGe, and
// modes other than commitments from quotes and supplier orders read as invoices.
QString EsitoGenerazione::testoCompletamento() const
{
    QString nuovi = QStringLiteral(" nuove fatture.");
    QString generati = QStringLiteral("Generate n. ");
    QString nonGenerati = QStringLiteral("\nNon generate n. ");
    QString documenti = QStringLiteral(" fatture:\n");
    if (docGe == ModoImpegnoDaPreventivo) {
        nuovi = QStringLiteral(" nuovi impegni da clienti.");
        documenti = QStringLiteral(" impegni:\n");
    } else if (docGe == ModoOrdineDaImpegno) {
        nuovi = QStringLiteral(" nuovi ordini a fornitori.");
        documenti = QStringLiteral(" ordini:\n");
    }
    if (docGe == ModoImpegnoDaPreventivo || docGe == ModoOrdineDaImpegno) {
        generati = QStringLiteral("Generati n. ");
        nonGenerati = QStringLiteral("\nNon generati n. ");
    }
    const QString generate = generati + QString::number(salvati) + nuovi;
    if (saltati == 0)
        return QStringLiteral("Elaborazione completata con successo.\n") + generate;
    return QStringLiteral("Elaborazione completata.\n") + generate + nonGenerati + QString::number(saltati) + documenti
           + fallimenti.join(QLatin1Char('\n'));
}

// Returns with pianoLetto false when the mode is not handled here or the input could not be read,
// which sets such a run apart from one that read its input and had nothing to generate.
EsitoGenerazione EseguiGenerazione(DatabaseAzienda &db, const OpzioniGenerazione &opzioni)
{
    if (IsModoEvasioneImpegni(opzioni.docGe))
        return EseguiGenerazioneImpegni(db, opzioni);
    EsitoGenerazione e;
    e.docGe = opzioni.docGe;
    const bool contratti = opzioni.docGe == ModoFatturaContratto;
    const bool preventivi = opzioni.docGe == ModoImpegnoDaPreventivo;
    e.titoloCompletamento = contratti    ? QStringLiteral("GENERAZIONE FATTURE DA CONTRATTI")
                            : preventivi ? QStringLiteral("GENERAZIONE IMPEGNI DA CLIENTI DA PREVENTIVI.")
                            : opzioni.docGe == ModoOrdineDaImpegno
                                ? QStringLiteral("GENERAZIONE ORDINI A FORNITORI DA IMPEGNI")
                                : QStringLiteral("GENERAZIONE FATTURE DIFFERITE");
    // Orders have no plan file: their headers come from the rows to be ordered for the
    // workstation, which is the one in the options or, if that is empty, the session's.
    if (opzioni.docGe == ModoOrdineDaImpegno) {
        Esecuzione run(db, opzioni, e);
        const QString postazione = opzioni.idPostazione.isEmpty() ? Sessione::corrente().IdPostazione
                                                                  : opzioni.idPostazione;
        const auto testate = TestateOrdiniDaGenerare(db, postazione);
        if (!testate) {
            run.registra(QStringLiteral("Errore nella lettura delle righe da ordinare."));
            return e;
        }
        e.pianoLetto = true;
        MemoriaLetture memoria(db);
        // Declared after run, so it is destroyed first: the lambda refers to run, which must still
        // exist as long as messages are sent to the log. The other branch below keeps the same
        // order.
        AvvisiRegistro registro([&run](const QString &riga) { run.registra(riga); });
        run.eseguiOrdini(*testate);
        return e;
    }
    // Checked before LeggiPiano, whose choice of plan below would otherwise treat an unknown mode
    // as a deferred invoice.
    if (opzioni.docGe != ModoFatturaDifferita && !contratti && !preventivi)
        return e;
    const auto righe = LeggiPiano(opzioni.cartellaPiani,
                                  contratti    ? TipoPiano::FatturaContratto
                                  : preventivi ? TipoPiano::ImpegnoDaPreventivo
                                               : TipoPiano::FatturaDifferita);
    if (!righe)
        return e;
    e.pianoLetto = true;
    // The company's parameters, causals and VAT rates read once for the whole run, and the
    // setting every invoice's links ask for.
    MemoriaLetture memoria(db);
    PrecaricaRiferimenti(db, {QStringLiteral("Archiviazione ottica - Enabled")});
    Esecuzione run(db, opzioni, e);
    AvvisiRegistro registro([&run](const QString &riga) { run.registra(riga); });
    run.esegui(*righe);
    return e;
}

void MostraCompletamentoGenerazione(const EsitoGenerazione &esito)
{
    // Silent when the input was not read, when no document got as far as having a number, and
    // during a trial, whose documents are not there to stay.
    if (!esito.pianoLetto || esito.primoNumero == 0 || ProvaGenerazione::inCorso())
        return;
    avvisi().beep();
    avvisi().messaggio(esito.testoCompletamento(), esito.titoloCompletamento, esito.iconaCompletamento());
}

ProvaGenerazione::ProvaGenerazione(DatabaseAzienda &db)
    : m_db(db)
{}

// Ends a trial that the caller left open, for instance by an early return. The outcome is dropped
// here, so a caller that needs it has to call termina itself.
ProvaGenerazione::~ProvaGenerazione()
{
    if (m_aperta)
        (void) termina();
}

// Calling it again while the trial is open returns true and changes nothing, so one termina is
// enough. On Postgres the trial is an open transaction; on other engines it is a temporary copy of
// the archives.
bool ProvaGenerazione::inizia()
{
    if (m_aperta)
        return true;
    if (m_db.motore() == MotoreDb::Postgres) {
        // One transaction for the run and its print: nothing of it is ever committed.
        if (m_db.livelloTransazione() != 0 || !m_db.iniziaTransazione()) {
            erroreNonGestito(m_db.ultimoErrore(), QStringLiteral("Corvella"));
            return false;
        }
        // Remembers which kind of trial was opened, so that termina knows whether to roll back or
        // to close the copy.
        m_transazione = true;
    } else if (!ApriCopiaTemporaneaArchivi()) {
        return false;
    }
    m_aperta = true;
    g_provaInCorso = true;
    return true;
}

bool ProvaGenerazione::termina()
{
    if (!m_aperta)
        return true;
    // Both flags are lowered before the undoing starts, so a second call, such as the
    // destructor's, returns at once even if the rollback or the closing fails.
    m_aperta = false;
    g_provaInCorso = false;
    if (m_transazione) {
        m_transazione = false;
        // Whatever level a failed print left open, all of it goes.
        bool ok = true;
        // The rollback stands to the left of && so that it is called at every level even after one
        // has failed: three open levels mean three calls, and a single failure makes the result
        // false.
        while (m_db.livelloTransazione() > 0)
            ok = m_db.annullaTransazione() && ok;
        return ok;
    }
    return ChiudiCopiaTemporaneaArchivi();
}

bool ProvaGenerazione::inCorso()
{
    return g_provaInCorso;
}
