/*
 * Turns the invoices of a date range into two text files for the accounting program: journal
 * registrations and counterpart records. Elabora drives the run inside one transaction: it loads
 * the invoices, collects counterpart records, turns each dated invoice into journal lines, marks
 * those invoices as exported, writes both files and only then commits. Lines pile up in two member
 * lists and reach the disk together at the end, so a failure halfway leaves neither half a file
 * nor a kept mark. Revenue comes from one of two reads, chosen by database engine, which feed the
 * same journal code.
 */
#include "receivables/ExportContabilita.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Percorsi.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/CopieDatabase.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "receivables/TrasferimentiContabilita.h"
#include "core/ricerche/RicercheAzienda.h"
#include "rules/RiepilogoIva.h"
#include "rules/Sconti.h"
#include "rules/SerieDocumenti.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QScopeGuard>
#include <QSqlRecord>

namespace {

// Any constant shared by every workstation: one export at a time per company.
constexpr qint64 BloccoExport = 0x455850; // "EXP"

// Sides are "D" and "A"; whatever is not "D" gives "D". Journal lines derive their side from the
// customer line through this, so a credit note flips the whole registration by changing one value.
QString opposto(const QString &segno)
{
    return segno == QLatin1String("D") ? QStringLiteral("A") : QStringLiteral("D");
}

// The invoice's "TabellaIVA": five slots of code, taxable and rate, 14 characters each.
RiepilogoIva riepilogoDaTesto(const QString &testo)
{
    // Slot k starts at character 42 * k and field i lies 14 * i further on: the rate of the second
    // slot (k = 1, i = 2) is at 42 + 28 = 70. Only code, taxable and rate are set here. A zero
    // code is kept as an empty string, which the loops over the slots read as 0 and skip.
    RiepilogoIva r{};
    const auto campo = [&](int k, int i) { return NumNullToZero(testo.mid(42 * k + 14 * i, 14)); };
    for (int k = 0; k < 5; ++k) {
        const qint64 codice = ArrotondaIntero(campo(k, 0));
        r[k].codice = codice == 0 ? QString() : QString::number(codice);
        r[k].imponibile = campo(k, 1);
        r[k].aliquota = campo(k, 2);
    }
    return r;
}

} // namespace

// One row of "Fatture", copied out so that its query is read to the end before the run issues
// other statements. Elabora keeps pointers to these objects while it marks the invoices.
struct ExportContabilita::Fattura
{
    QString tipoCliFor, codiceCliente, tipoDocumento, ragioneSociale, serie, codicePagamento, tabellaIva;
    qint64 numero = 0;
    QDate data;
    // The three discounts are percentages (10 means 10%); the other values are amounts.
    double totale = 0, sconto1 = 0, sconto2 = 0, scontoPagamento = 0, bolli = 0, speseVarie = 0, speseTrasporto = 0,
           speseAccessorie = 0, speseIncasso = 0, totaleRighe = 0, acconto = 0, acconto2 = 0;
};

// The file writer is held as a replaceable callable that Elabora calls through the member.
// Whatever takes its place must keep the same contract: true only when all files are in place,
// otherwise false with the reason in the error text.
ExportContabilita::ExportContabilita(DatabaseAzienda &db)
    : m_db(db)
    , m_scrittura(&ExportContabilita::ScriviFilesInsieme)
{}

// A code that is not a number, or is zero, comes back untouched. Any other is rebuilt as a number,
// so leading zeros and outer spaces go even without a prefix: "0045" becomes "45".
QString ExportContabilita::RemakeCodiceCliente(const QString &codice, const QString &prefisso)
{
    bool ok = false;
    const qint64 valore = codice.trimmed().toLongLong(&ok);
    if (!ok || valore == 0)
        return codice;
    const QString p = prefisso.trimmed();
    // The prefix is padded with zeros on the right, or cut, to three digits and then moved three
    // places left. Prefix "12" becomes 120, the base 120000, and code 45 comes out as 120045. A
    // prefix that is not a number gives base 0.
    const qint64 base = p.isEmpty() ? 0 : p.leftJustified(3, u'0', true).toLongLong() * 1000;
    return QString::number(base + valore);
}

// Replaces several files as one step: write each new content beside its target, move the old files
// aside, rename the new ones into place. A failure in any phase removes the new files and tries to
// put the old ones back. The two lists pair by position and must have the same length; the error
// pointer may be null.
bool ExportContabilita::ScriviFilesInsieme(const QStringList &percorsi,
                                           const QList<QByteArray> &contenuti,
                                           QString *errore)
{
    const auto fallito = [&](const QString &percorso, const QString &motivo) {
        if (errore)
            *errore = percorso + QStringLiteral(": ") + motivo;
        return false;
    };
    QStringList nuovi, vecchi;
    const auto pulisci = [&] {
        for (const QString &n : std::as_const(nuovi))
            QFile::remove(n);
    };
    // Checked for all paths before anything is touched, because a folder also counts as existing
    // and could otherwise be renamed aside like an old file.
    for (const QString &p : percorsi)
        if (QFileInfo(p).isDir())
            return fallito(p, QStringLiteral("è una cartella"));
    for (qsizetype i = 0; i < percorsi.size(); ++i) {
        const QString nuovo = percorsi[i] + QStringLiteral(".corvella-nuovo");
        QFile f(nuovo);
        // Noted before the file is opened, so that the cleanup also removes one that was created
        // but not fully written.
        nuovi << nuovo;
        // The accountant's files hold customers' tax data: their owner's only (and the group's
        // where the folder is the group's).
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || !f.setPermissions(CopieDatabase::permessiFileAzienda(percorsi[i]))
            || f.write(contenuti[i]) != contenuti[i].size() || !f.flush()) {
            // The reason is taken before close(), which can reset the file's error.
            const QString motivo = f.errorString();
            f.close();
            pulisci();
            return fallito(percorsi[i], motivo);
        }
        f.close();
    }
    // The old files step aside until every new one is in place.
    for (const QString &p : percorsi) {
        const QString vecchio = p + QStringLiteral(".corvella-vecchio");
        // QFile::rename does not overwrite, so a copy left by an earlier interrupted run has to go
        // first.
        QFile::remove(vecchio);
        if (QFileInfo::exists(p) && !QFile::rename(p, vecchio)) {
            // Only the paths handled before this one have an entry in the list, so just those are
            // moved back.
            for (qsizetype k = 0; k < vecchi.size(); ++k)
                if (!vecchi[k].isEmpty())
                    (void) QFile::rename(vecchi[k], percorsi[k]);
            pulisci();
            return fallito(p, QStringLiteral("il file esistente non può essere sostituito"));
        }
        // One entry for each path, empty where there was no previous file, so that position k here
        // still matches path k when the old files are restored.
        vecchi << (QFileInfo::exists(vecchio) ? vecchio : QString());
    }
    for (qsizetype i = 0; i < percorsi.size(); ++i) {
        if (!QFile::rename(nuovi[i], percorsi[i])) {
            // The new files already in place must be removed first: rename would refuse to bring
            // the old ones back over them. The cleanup then takes the new files still waiting
            // under their temporary names.
            for (qsizetype k = 0; k < i; ++k)
                QFile::remove(percorsi[k]);
            for (qsizetype k = 0; k < vecchi.size(); ++k)
                if (!vecchi[k].isEmpty())
                    (void) QFile::rename(vecchi[k], percorsi[k]);
            pulisci();
            return fallito(percorsi[i], QStringLiteral("il file non può essere creato"));
        }
    }
    for (const QString &v : std::as_const(vecchi))
        if (!v.isEmpty())
            QFile::remove(v);
    return true;
}

// Builds the counterpart records for the run, one for each pair of type and code found on the
// invoices. The date range and the "Elaborata" filter are those of the invoice query in Elabora
// and must change together with it, or the two files would cover different invoices. False means a
// failed statement; no counterparts is a success.
bool ExportContabilita::estraiCliFor(const Parametri &p, const QString &titolo)
{
    QVariantList valori = {p.daData, p.aData};
    QString filtro;
    if (!p.rielabora) {
        filtro = QStringLiteral(" AND \"Elaborata\" = ?");
        valori << 0;
    }
    Query q(m_db);
    if (!q.esegui(QStringLiteral(
                      "SELECT \"Tipo cli/for\", \"Codice Cliente\" FROM \"Fatture\" WHERE \"data\" BETWEEN ? AND ?%1 "
                      "GROUP BY \"Tipo cli/for\", \"Codice Cliente\" ORDER BY \"Codice Cliente\", \"Tipo cli/for\"")
                      .arg(filtro),
                  valori))
        return false;
    QList<QPair<QString, QString>> controparti;
    while (q.next())
        controparti.append({q.testo(QStringLiteral("Tipo cli/for")), q.testo(QStringLiteral("Codice Cliente"))});
    if (controparti.isEmpty())
        return true;
    // The last code in the query's order is compared with the first code the prefix can produce:
    // with prefix "12" that is 120001. At or beyond it, an unprefixed code and a prefixed one
    // could coincide. This only warns; the export goes on.
    if (!p.prefissoCodiceCliente.trimmed().isEmpty()) {
        const QString massimo = controparti.last().second;
        if (massimo.trimmed().toLongLong()
            >= RemakeCodiceCliente(QStringLiteral("1"), p.prefissoCodiceCliente).toLongLong()) {
            avvisi().cursoreAttesa(false);
            avvisi().beep();
            mostraAvviso(QStringLiteral(
                             "Attenzione sono stati riscontrati codici clienti incompatibili con il prefisso codice "
                             "cliente impostato. Codice cliente massimo riscontrato: ")
                             + massimo
                             + QStringLiteral(
                                 "\nSi consiglia di modificare il prefisso cliente opzionale impostato e "
                                 "rieseguire la procedura di export forzando l'esportazione dei documenti già "
                                 "contabilizzati."),
                         titolo);
            avvisi().cursoreAttesa(true);
        }
    }
    // The masters read a few hundred codes to a statement, each record kept by its code.
    constexpr qsizetype Blocco = 200;
    // Customers and suppliers are kept apart because the same code can stand in both masters. Keys
    // are folded in case, and the lookup below must fold and trim in the same way to find them.
    QHash<QString, QSqlRecord> anagrafiche[2]; // customers, suppliers
    for (const bool fornitori : {false, true}) {
        QStringList codici;
        // Only type "F" is a supplier; any other type, an empty one included, is looked up among
        // the customers. The same test picks the table, the hash and the record's supplier flag.
        for (const auto &[tipo, codice] : std::as_const(controparti))
            if ((tipo == QLatin1String("F")) == fornitori)
                codici << codice.trimmed();
        const QString tabella = fornitori ? QStringLiteral("Anagrafica Fornitori")
                                          : QStringLiteral("Anagrafica Clienti");
        // Blocks keep the number of bound values in a statement bounded: 450 codes take three
        // statements, of 200, 200 and 50.
        for (qsizetype i = 0; i < codici.size(); i += Blocco) {
            const QStringList parte = codici.mid(i, Blocco);
            Query a(m_db);
            if (!a.esegui(QStringLiteral("SELECT * FROM \"%1\" WHERE \"Codice Cliente\" IN (%2)")
                              .arg(tabella, QStringList(parte.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                          QVariantList(parte.cbegin(), parte.cend())))
                return false;
            while (a.next())
                anagrafiche[fornitori].insert(a.testo(QStringLiteral("Codice Cliente")).toCaseFolded(), a.qt().record());
        }
    }
    // Walks the first query's list and not the hashes, whose order is arbitrary, so the records
    // keep the order by code.
    for (const auto &[tipo, codice] : std::as_const(controparti)) {
        const auto trovata = anagrafiche[tipo == QLatin1String("F")].constFind(codice.trimmed().toCaseFolded());
        if (trovata == anagrafiche[tipo == QLatin1String("F")].cend())
            continue; // not in its master: no record, the journal keeps its lines
        const QSqlRecord &a = *trovata;
        // A null column, or one the table lacks, gives an empty text. The names pass through
        // fromUtf8 because one of them holds an accented letter.
        const auto t = [&](const char *colonna) { return a.value(QString::fromUtf8(colonna)).toString().trimmed(); };
        RecordCliFor r;
        // The journal lines pass their code through the same function with the same prefix; that
        // is what lets a record and its lines name the same counterpart.
        r.codice = RemakeCodiceCliente(codice, p.prefissoCodiceCliente);
        r.fornitore = tipo == QLatin1String("F");
        r.ragioneSociale = t("Ragione Sociale");
        r.nome = t("Nome");
        r.cognome = t("Cognome");
        r.partitaIva = t("Partita Iva");
        r.codiceFiscale = t("Codice Fiscale");
        r.indirizzo = t("Indirizzo");
        r.cap = t("Cap");
        r.localita = t("Località");
        r.provincia = t("Provincia");
        r.telefono = t("Telefono");
        r.fax = t("Fax");
        r.contoClienti = p.clienti;
        r.codiceNazione = t("Codice Nazione");
        r.cellulare = t("Cellulare");
        // Without this option the billing fields stay as the record is created.
        if (p.datiFatturazione) {
            r.codiceIva = t("Codice IVA");
            r.codiceAgente = t("Cod agente");
            r.codicePagamento = t("Codice Pagamento");
            r.codiceBanca = t("Codice banca");
            r.codiceAgenzia = t("Codice Agenzia");
            r.numeroListino = t("Numero Listino");
        }
        m_clienti << TrasferimentiContabilita::ScriviRecordCliFor(r);
    }
    return true;
}

namespace {

// Revenue by counter-account, rows that include VAT taken net of it; the sum is in the
// currency column's stored units.
const QString ImportoRicavo = QStringLiteral(
    "CASE WHEN COALESCE(m.\"Scorporo iva\", 0) <> 0 THEN m.\"IMPORTO\" / (1 + COALESCE(c.\"Aliquota\", 0) / 100.0) "
    "ELSE COALESCE(m.\"IMPORTO\", 0) END");

// An invoice's key among the grouped revenue: its number and series as the series condition
// compares them (a blank series is the empty one, any other without case).
QString chiaveRicavi(qint64 numero, const QString &serie)
{
    // The separator keeps number and series from running together: number 1 with series "23" gives
    // "1|23", number 12 with series "3" gives "12|3". Both the grouped read and the lookup must
    // build the key here.
    return QString::number(numero) + QLatin1Char('|') + ValoreSerie(serie).toCaseFolded();
}

} // namespace

// One read for the whole run where each statement is a round trip: per invoice number, series
// and counter-account, each sum taken in row order, as the invoice's own read walks its rows.
bool ExportContabilita::leggiRicaviRaggruppati(const Parametri &p)
{
    // The rows are chosen by invoice number alone, so those of a same-numbered invoice in another
    // series may be read too. They do no harm: they land under their own key, and the lookup asks
    // for number and series together.
    QVariantList valori = {p.daData, p.aData};
    QString filtro;
    if (!p.rielabora) {
        filtro = QStringLiteral(" AND \"Elaborata\" = ?");
        valori << 0;
    }
    // Null, empty and blank series fall into one group; otherwise one invoice's rows could be
    // split over several sums for the same account.
    const QString serie = QStringLiteral("CASE WHEN COALESCE(TRIM(m.\"Serie\"), '') = '' THEN '' ELSE m.\"Serie\" END");
    Query q(m_db);
    if (!q.esegui(QStringLiteral(
                      "SELECT m.\"Numero\" AS numero, %2 AS serie, COALESCE(m.\"Contropartita\", '') AS "
                      "conto, SUM(%1 ORDER BY m.\"Serie\", m.\"Numero Riga\") AS somma FROM \"Movimenti "
                      "Magazzino\" m LEFT JOIN \"Codici Iva\" c ON m.\"Codice IVA\" = c.\"Codice IVA\" WHERE "
                      "m.\"Tipo documento\" = 'F' AND m.\"Numero\" IN (SELECT \"Numero\" FROM \"Fatture\" "
                      "WHERE \"data\" BETWEEN ? AND ?%3) GROUP BY m.\"Numero\", %2, COALESCE(m.\"Contropartita\", "
                      "'') ORDER BY m.\"Numero\", %2, COALESCE(m.\"Contropartita\", '')")
                      .arg(ImportoRicavo, serie, filtro),
                  valori))
        return false;
    while (q.next()) {
        // Zero sums are left out, as the HAVING clause does in the read by single invoice. An
        // invoice with nothing but zero sums therefore gets no entry at all.
        const double somma = q.valuta(QStringLiteral("somma")).toDouble();
        if (somma == 0)
            continue;
        m_ricaviRaggruppati[chiaveRicavi(qint64(q.numero(QStringLiteral("numero"))), q.testo(QStringLiteral("serie")))]
            .append({q.testo(QStringLiteral("conto")).trimmed(), somma});
    }
    // Set only once the whole result is in. From then on a key that is not found means an invoice
    // without revenue, not one still to be read.
    m_ricaviLetti = true;
    return true;
}

// Gives an invoice's revenue by counter-account, ordered by account, before the document
// discounts. It answers from the grouped read when that was done and otherwise queries the
// invoice's own rows. An empty list is a valid result; false means a failed statement.
bool ExportContabilita::ricaviFattura(const Fattura &f, QList<Ricavo> &ricavi)
{
    if (m_ricaviLetti) {
        ricavi = m_ricaviRaggruppati.value(chiaveRicavi(f.numero, f.serie));
        return true;
    }
    const QString sql = QStringLiteral(
                            "SELECT SUM(%1) AS somma, COALESCE(m.\"Contropartita\", '') AS conto FROM \"Movimenti "
                            "Magazzino\" m LEFT JOIN \"Codici Iva\" c ON m.\"Codice IVA\" = c.\"Codice IVA\" WHERE "
                            "m.\"Numero\" = ? AND %2 AND m.\"Tipo documento\" = 'F' GROUP BY "
                            "COALESCE(m.\"Contropartita\", '') HAVING SUM(%1) <> 0 ORDER BY "
                            "COALESCE(m.\"Contropartita\", '')")
                            .arg(ImportoRicavo, CondizioneSerie(QStringLiteral("m.\"Serie\""), f.serie.trimmed()));
    // The statement's text can vary with the series condition, so prepared queries are kept by
    // their text and used again for later invoices. The reference points into the map, so filling
    // it here stores the query there.
    std::shared_ptr<Query> &preparata = m_ricavi[sql];
    if (!preparata) {
        preparata = std::make_shared<Query>(m_db);
        if (!preparata->prepara(sql)) {
            // An empty slot makes a later call prepare the statement again and not run one that
            // was never prepared.
            preparata.reset();
            return false;
        }
    }
    Query &q = *preparata;
    // Bound in the order of the placeholders: number first, then series.
    q.aggiungi(f.numero).aggiungi(ValoreSerie(f.serie));
    if (!q.esegui())
        return false;
    while (q.next())
        ricavi.append({q.testo(QStringLiteral("conto")).trimmed(), q.valuta(QStringLiteral("somma")).toDouble()});
    return true;
}

// Appends the journal lines of one invoice: its own registration, one for each down payment that
// is not zero, and one for each free goods slot. Each takes the next number from the shared
// counter. On false some lines may already be in the list, so the caller has to give up the whole
// run, as Elabora does.
bool ExportContabilita::registraFattura(const Parametri &p, const Fattura &f)
{
    const bool nota = f.tipoDocumento.trimmed() == QLatin1String("NOTA CREDITO");
    const QString tipoControparte = f.tipoCliFor == QLatin1String("F") ? QStringLiteral("2") : QStringLiteral("1");
    const QString codice = RemakeCodiceCliente(f.codiceCliente, p.prefissoCodiceCliente);
    // An invoice puts the customer on "D" and revenue, expenses and VAT on "A"; a credit note
    // swaps them.
    const QString lato = nota ? QStringLiteral("A") : QStringLiteral("D"); // the customer line's side
    const QDate dataRegistrazione = p.contabilizzaDataFattura ? f.data : p.dataContabilizzazione;

    RecordPrimaNota base;
    base.dataRegistrazione = dataRegistrazione;
    base.numeroDocumento = QString::number(f.numero);
    base.serieDocumento = f.serie;
    base.dataDocumento = f.data;
    // Copies the shared header as it stands at the moment of the call, so a change to it reaches
    // only the lines built afterwards. The order of the assignments below is therefore part of the
    // result.
    const auto riga = [&](const QString &conto, const QString &segno, double importo, int rigo, bool controparte) {
        RecordPrimaNota r = base;
        r.conto = conto;
        r.segno = segno;
        r.importo = importo;
        r.rigo = rigo;
        if (controparte) {
            r.tipoControparte = tipoControparte;
            r.codiceControparte = codice;
        }
        return r;
    };
    const auto scrivi = [&](const RecordPrimaNota &r) {
        m_primaNota << TrasferimentiContabilita::ScriviRecordPrimaNota(r);
    };

    // The invoice.
    base.registrazione = ++m_registrazioni;
    base.causale = nota ? p.causaleNoteCredito : p.causaleFatture;
    base.tipoDocumento = nota ? QStringLiteral("2") : QStringLiteral("1");
    base.codicePagamento = f.codicePagamento;
    scrivi(riga(p.clienti, lato, f.totale, 1, true));
    // Set after the customer line, which goes out without a description; the lines that follow
    // carry the name.
    base.descrizione = f.ragioneSociale;

    QList<Ricavo> ricavi;
    if (!ricaviFattura(f, ricavi))
        return false;
    // The discounts apply one after the other and are not added up: 10, 5 and 2 per cent give 0.9
    // * 0.95 * 0.98 = 0.8379, so 1000.00 of rows becomes 837.90 of revenue.
    const double sconti = (1 - f.sconto1 / 100) * (1 - f.sconto2 / 100) * (1 - f.scontoPagamento / 100);
    for (const Ricavo &r : std::as_const(ricavi))
        scrivi(riga(r.conto.isEmpty() ? p.ricaviStandard : r.conto, opposto(lato), r.somma * sconti, 2, false));
    // With no revenue a zero line is still written to the standard account, so the registration
    // has a revenue line.
    if (ricavi.isEmpty())
        scrivi(riga(p.ricaviStandard, opposto(lato), 0, 2, false));

    const double spese = f.bolli + f.speseVarie + f.speseTrasporto + f.speseAccessorie + f.speseIncasso;
    if (spese != 0)
        scrivi(riga(p.ricaviAccessori, opposto(lato), spese, 3, false));

    // VAT by the last two digits of the code (22 and 122 alike).
    RiepilogoIva riepilogo = riepilogoDaTesto(f.tabellaIva);
    SpeseDocumento sd;
    sd.sconto1 = f.sconto1;
    sd.sconto2 = f.sconto2;
    sd.sconto3 = f.scontoPagamento;
    sd.speseIncasso = f.speseIncasso;
    sd.speseTrasporto = f.speseTrasporto;
    sd.altreSpese = f.speseAccessorie + f.speseVarie;
    sd.totaleRighe = f.totaleRighe;
    sd.bolli = f.bolli;
    // The stored text supplied only code, taxable and rate. The tax, discounted taxable and
    // expense shares summed below come from this calculation, so it has to run before the
    // grouping.
    if (!CalcolaTotaliDocumento(riepilogo, sd, m_ivaIncasso, m_aliquotaIncasso, m_ivaBolli, m_aliquotaBolli))
        return false;
    struct Gruppo
    {
        int chiave = 0;
        double iva = 0, imponibile = 0;
    };
    QList<Gruppo> gruppi;
    for (const SlotIva &s : std::as_const(riepilogo)) {
        const qint64 c = s.codice.trimmed().toLongLong();
        if (c == 0)
            continue;
        // Codes 22 and 122 both give 22; 105 gives "05", hence 5. Slots with the same key are
        // summed into a single VAT line.
        const int chiave = QString::number(c).right(2).toInt();
        auto it = std::find_if(gruppi.begin(), gruppi.end(), [&](const Gruppo &g) { return g.chiave == chiave; });
        if (it == gruppi.end()) {
            // At most five groups are kept; a slot that would open a sixth is passed over, while
            // one matching an existing group is still added.
            if (gruppi.size() == 5)
                continue;
            gruppi.append(Gruppo{chiave});
            it = gruppi.end() - 1;
        }
        it->iva += s.iva;
        it->imponibile += s.imponibile3 + s.spese;
    }
    for (const Gruppo &g : std::as_const(gruppi)) {
        // Besides the tax amount, the line carries the taxable, the grouped code, the counterpart
        // and the document total. The counterpart goes in the VAT fields, not in those the
        // customer line uses.
        RecordPrimaNota r = riga(p.ivaVendite, opposto(lato), g.iva, 1, false);
        r.imponibile = g.imponibile;
        r.codiceIva = g.chiave;
        r.tipoControparteIva = tipoControparte;
        r.codiceControparteIva = codice;
        r.totaleDocumento = f.totale;
        r.flagIva = QStringLiteral("1");
        r.campo8 = QStringLiteral("1");
        r.campo9 = QStringLiteral(" 1");
        scrivi(r);
    }

    // Down payments, each a registration of its own.
    base.tipoDocumento = QStringLiteral("0");
    // The header is used again for the registrations that follow, so what belongs to the invoice
    // alone is cleared first.
    base.codicePagamento.clear();
    for (const double acconto : {f.acconto, f.acconto2}) {
        if (acconto == 0)
            continue;
        base.registrazione = ++m_registrazioni;
        base.causale = p.causaleIncassi;
        base.descrizione = QStringLiteral("Contanti al ") + f.data.toString(QStringLiteral("dd/MM/yyyy"));
        // The customer goes on the side opposite to the invoice line, which lowers what is owed,
        // and cash takes the other. For a credit note both are reversed.
        scrivi(riga(p.clienti, opposto(lato), acconto, 1, true));
        scrivi(riga(p.cassa, lato, acconto, 2, false));
    }

    // Free goods: a slot whose code, in three digits, begins with 8 (VAT charged) or 9 (none).
    for (const SlotIva &s : std::as_const(riepilogo)) {
        const qint64 c = s.codice.trimmed().toLongLong();
        // Padding to three digits keeps short codes out: 8 becomes "008" and does not qualify,
        // while 822 does.
        const QString tre = QStringLiteral("%1").arg(c, 3, 10, QLatin1Char('0'));
        if (c == 0 || (!tre.startsWith(u'8') && !tre.startsWith(u'9')))
            continue;
        base.registrazione = ++m_registrazioni;
        base.causale = p.causaleOmaggi;
        base.descrizione = f.ragioneSociale;
        const double imponibile = s.imponibile;
        // With a taxable of 100 at 22%, a code beginning with 8 gives 22 of tax: the customer line
        // is 122, balanced by 100 and 22. With a code beginning with 9 the customer line is 100
        // against a single line of 100.
        const double iva = tre.startsWith(u'8') ? imponibile * s.aliquota / 100 : 0;
        if (tre.startsWith(u'8')) {
            scrivi(riga(p.clienti, opposto(lato), imponibile + iva, 1, true));
            scrivi(riga(p.imponibileOmaggi, lato, imponibile, 2, false));
            scrivi(riga(p.ivaOmaggi, lato, iva, 3, false));
        } else {
            scrivi(riga(p.clienti, opposto(lato), imponibile, 1, true));
            scrivi(riga(p.imponibileOmaggi, lato, imponibile, 2, false));
        }
    }
    return true;
}

// Runs the whole export and shows its own messages. False covers an empty selection as well as a
// failure. The members are reset first, so the same object can run again.
bool ExportContabilita::Elabora(const Parametri &p, const QString &titolo)
{
    m_registrazioni = 0;
    m_primaNota.clear();
    m_clienti.clear();
    m_ricavi.clear();
    m_ricaviLetti = false;
    m_ricaviRaggruppati.clear();
    const auto senzaPreparate = qScopeGuard([this] {
        m_ricavi.clear();
        m_ricaviRaggruppati.clear();
    });
    // Some lookups below return a value and no outcome. Comparing this count again before the
    // files are written catches a statement that failed inside them.
    const quint64 fallite = IstruzioniFallite();
    avvisi().cursoreAttesa(true);
    const auto fine = [&](bool esito) {
        avvisi().cursoreAttesa(false);
        return esito;
    };
    // Meant for exits before the commit: the marks are not kept. The count is reset so that it
    // does not report registrations that were never delivered.
    const auto erroreDb = [&] {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraErrore(QStringLiteral("Errore durante l'export: codice errore ")
                         + QString::number(m_db.ultimoErrore().numero)
                         + QStringLiteral(".\nI file e le fatture sono rimasti come erano."),
                     titolo);
        m_registrazioni = 0;
        return false;
    };

    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return erroreDb();
    // The lock is taken before the invoices are read. A second run that had already read its list
    // would still hold as unmarked the invoices this one is about to mark. A dialect with no such
    // statement gives an empty text and the step is skipped.
    const QString blocco = m_db.dialetto().bloccoTransazione();
    if (!blocco.isEmpty()) {
        Query l(m_db);
        if (!l.esegui(blocco, {BloccoExport}))
            return erroreDb();
    }

    QVariantList valori = {p.daData, p.aData};
    QString filtro;
    // A normal run takes only invoices not yet marked; a forced one also takes those already
    // exported.
    if (!p.rielabora) {
        filtro = QStringLiteral(" AND \"Elaborata\" = ?");
        valori << 0;
    }
    Query q(m_db);
    if (!q.esegui(
            QStringLiteral(
                "SELECT \"Tipo cli/for\", \"Codice Cliente\", \"Tipo documento\", \"Ragione Sociale\", "
                "\"Totale Documento\", \"Numero\", \"Serie\", \"data\", \"Sconto (cliente)%\", "
                "\"Sconto2 (cliente)%\", \"Sconto Pagamento %\", \"Codice Pagamento\", \"Bolli\", \"Spese varie\", "
                "\"Spese di trasporto\", \"Spese accessorie\", \"Spese di incasso\", \"Totale Righe\", "
                "\"TabellaIVA\", \"acconto\", \"acconto2\" FROM \"Fatture\" WHERE \"data\" BETWEEN ? AND ?%1 "
                "ORDER BY \"Numero\", \"Serie\"")
                .arg(filtro),
            valori))
        return erroreDb();
    QList<Fattura> fatture;
    while (q.next()) {
        Fattura f;
        f.tipoCliFor = q.testo(QStringLiteral("Tipo cli/for"));
        f.codiceCliente = q.testo(QStringLiteral("Codice Cliente"));
        f.tipoDocumento = q.testo(QStringLiteral("Tipo documento"));
        f.ragioneSociale = q.testo(QStringLiteral("Ragione Sociale"));
        f.totale = q.numero(QStringLiteral("Totale Documento"));
        f.numero = qint64(q.numero(QStringLiteral("Numero")));
        f.serie = q.testo(QStringLiteral("Serie"));
        f.data = q.data(QStringLiteral("data")).date();
        f.sconto1 = q.numero(QStringLiteral("Sconto (cliente)%"));
        f.sconto2 = q.numero(QStringLiteral("Sconto2 (cliente)%"));
        f.scontoPagamento = q.numero(QStringLiteral("Sconto Pagamento %"));
        f.codicePagamento = q.testo(QStringLiteral("Codice Pagamento"));
        f.bolli = q.numero(QStringLiteral("Bolli"));
        f.speseVarie = q.numero(QStringLiteral("Spese varie"));
        f.speseTrasporto = q.numero(QStringLiteral("Spese di trasporto"));
        f.speseAccessorie = q.numero(QStringLiteral("Spese accessorie"));
        f.speseIncasso = q.numero(QStringLiteral("Spese di incasso"));
        f.totaleRighe = q.valuta(QStringLiteral("Totale Righe")).toDouble();
        f.tabellaIva = q.testo(QStringLiteral("TabellaIVA"));
        f.acconto = q.numero(QStringLiteral("acconto"));
        f.acconto2 = q.numero(QStringLiteral("acconto2"));
        fatture.append(f);
    }
    if (fatture.isEmpty()) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(QStringLiteral("Nessun documento da elaborare."), titolo);
        return false;
    }

    avvisi().barraStato(QStringLiteral("Estrazione dati clienti su file ascii ") + p.fileClienti);
    if (!estraiCliFor(p, titolo))
        return erroreDb();

    // Read once for the run, since registraFattura needs them for each invoice; the rates depend
    // on the codes read just above them.
    m_ivaIncasso = GetCodiceIvaSpeseIncasso(m_db).toString().trimmed();
    m_ivaBolli = GetCodiceIvaArt15(m_db).toString().trimmed();
    m_aliquotaIncasso = AliquotaIva(m_db, m_ivaIncasso);
    m_aliquotaBolli = AliquotaIva(m_db, m_ivaBolli);
    // SQLite runs inside the process, so a query for each invoice costs no round trip. On the
    // other engines the grouped read replaces them.
    if (m_db.motore() != MotoreDb::Sqlite && !leggiRicaviRaggruppati(p))
        return erroreDb();

    // Points into the list above, which must not grow or be reordered until the marks are written.
    QList<const Fattura *> registrate;
    for (const Fattura &f : std::as_const(fatture)) {
        const QString serie = ValoreSerie(f.serie);
        avvisi().barraStato(QStringLiteral("Elaborazione fattura n. ") + QString::number(f.numero) + QStringLiteral(" ")
                            + f.serie + QStringLiteral(" del ") + f.data.toString(QStringLiteral("dd/MM/yyyy")));
        if (!f.data.isValid()) {
            // Left unmarked: it got no registration.
            avvisi().cursoreAttesa(false);
            avvisi().beep();
            mostraAvviso(QStringLiteral("Impossibile elaborare la fattura n. ") + QString::number(f.numero)
                             + (serie.isEmpty() ? QString() : QStringLiteral("/") + serie)
                             + QStringLiteral(" data documento non indicata."),
                         QStringLiteral("Corvella"));
            avvisi().cursoreAttesa(true);
            continue;
        }
        if (!registraFattura(p, f))
            return erroreDb();
        registrate << &f;
    }
    // The invoices that got their registration, marked a few hundred to a statement.
    constexpr qsizetype Blocco = 200;
    // A single condition with two placeholders, repeated for each invoice and joined with OR. The
    // values must follow in the same order, number then series; a full block binds 400 of them.
    const QString condizione = QStringLiteral("(\"Numero\" = ? AND %1)")
                                   .arg(CondizioneSerie(QStringLiteral("\"Serie\""), QString()));
    for (qsizetype i = 0; i < registrate.size(); i += Blocco) {
        QStringList condizioni;
        QVariantList chiavi;
        for (const Fattura *f : registrate.mid(i, Blocco)) {
            condizioni << condizione;
            chiavi << f->numero << ValoreSerie(f->serie);
        }
        Query marca(m_db);
        if (!marca.esegui(QStringLiteral("UPDATE \"Fatture\" SET \"Elaborata\" = 1 WHERE %1")
                              .arg(condizioni.join(QStringLiteral(" OR "))),
                          chiavi))
            return erroreDb();
    }
    if (IstruzioniFallite() != fallite)
        return erroreDb();

    // The files in place only whole, and the marks kept only when they are.
    QString errore;
    // Paths and contents pair by position: the journal first, the counterparts second. A failure
    // returns before the commit, so the marks just written are not kept.
    if (!m_scrittura({p.fileGenerato, p.fileClienti},
                     {TrasferimentiContabilita::ContenutoFile(m_primaNota),
                      TrasferimentiContabilita::ContenutoFile(m_clienti)},
                     &errore)) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraErrore(QStringLiteral("Impossibile scrivere il file ") + errore
                         + QStringLiteral("\nI file precedenti e le fatture sono rimasti come erano."),
                     titolo);
        m_registrazioni = 0;
        return false;
    }
    if (!tr.commit()) {
        // The marks did not commit: the files that went with them go too, so that nothing is
        // handed over twice.
        for (const QString &f : {p.fileGenerato, p.fileClienti})
            QFile::remove(f);
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraErrore(QStringLiteral("Errore durante l'export: codice errore ")
                         + QString::number(m_db.ultimoErrore().numero)
                         + QStringLiteral(".\nNessuna fattura è stata esportata e i file non sono stati creati."),
                     titolo);
        m_registrazioni = 0;
        return false;
    }
    avvisi().barraStato(QString());
    // Each invoice registered adds at least one registration, so zero means that all were skipped
    // for want of a valid date. The run still counts as done, without the closing message.
    if (m_registrazioni == 0)
        return fine(true);
    avvisi().cursoreAttesa(false);
    avvisi().beep();
    mostraAvviso(QStringLiteral("Create ") + QString::number(m_registrazioni)
                     + QStringLiteral(" registrazioni di prima nota nel file ascii ") + p.fileGenerato
                     + QStringLiteral(".\nCreato il file clienti ") + p.fileClienti
                     + QStringLiteral(" per aggiornamento archivio clienti."),
                 QStringLiteral("Elaborazione fatture"));
    return true;
}
