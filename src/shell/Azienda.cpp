/*
 * Reads and saves the two company tables, one row each, as maps from column name to value, and
 * checks the e-invoice data. The public read and save methods only choose a table and its column
 * list, then hand over to leggi() and salva(). The token links the two: reading stamps the row
 * with it, and saving passes it to ScritturaMarcata, which may report that the save was given up.
 * verificaDatiFE() touches no table and is not called by the save, so the caller has to run it
 * first.
 */
#include "shell/Azienda.h"

#include "core/Avvisi.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/Schema.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/ScritturaMarcata.h"

#include <QSqlRecord>

namespace {
const QString TabAzienda = QStringLiteral("Tabella Azienda");
const QString TabCoge = QStringLiteral("Tabella Azienda Coge");
const QString TitoloFE = QStringLiteral("Verifica dati per fatture elettroniche");
} // namespace

Azienda::Azienda(DatabaseAzienda &db, const QString &titolo)
    : m_db(db)
    , m_titolo(titolo)
{}

const QStringList &Azienda::colonneAzienda()
{
    // Built once, on the first call. The names serve as SQL columns, as map keys and for the
    // lookup in the schema, so a spelling changed here must change in all of them.
    static const QStringList c = {
        QStringLiteral("Ragione Sociale"),
        QStringLiteral("Rappresentante Azienda"),
        QStringLiteral("Codice Nazione"),
        QStringLiteral("Indirizzo"),
        QStringLiteral("Citta"),
        QStringLiteral("Provincia"),
        QStringLiteral("Cap"),
        QStringLiteral("Codice Fiscale"),
        QStringLiteral("Partita Iva"),
        QStringLiteral("Telefono"),
        QStringLiteral("Fax"),
        QStringLiteral("NOTE"),
        QStringLiteral("E-mail"),
        QStringLiteral("Sito Web"),
        QStringLiteral("Ufficio IVA"),
        QStringLiteral("Attività Esercitata"),
        QStringLiteral("Codice Attività"),
        QStringLiteral("Comune Esattoria"),
        QStringLiteral("Esattoria ID"),
        QStringLiteral("Ufficio ID"),
        QStringLiteral("Regime ID"),
        QStringLiteral("Codice Contribuente"),
        QStringLiteral("Iscrizione CCIAA"),
        QStringLiteral("Iscrizione Albo Artigiani"),
        QStringLiteral("Iscrizione REC"),
        QStringLiteral("Iscrizione Tribunale"),
        QStringLiteral("Capitale Sociale"),
        QStringLiteral("IndTipoSoggettoFE"),
        QStringLiteral("CodiceUnivocoFE"),
        QStringLiteral("PEC"),
    };
    return c;
}

const QStringList &Azienda::colonneCoge()
{
    static const QStringList c = {
        QStringLiteral("IndPersonaFisica"),
        QStringLiteral("Nome"),
        QStringLiteral("Cognome"),
        QStringLiteral("DataDiNascita"),
        QStringLiteral("Sesso"),
        QStringLiteral("LuogoDiNascita"),
        QStringLiteral("ProvinciaDiNascita"),
        QStringLiteral("StatoSocieta"),
        QStringLiteral("NaturaGiuridica"),
        QStringLiteral("SituazioneSocieta"),
        QStringLiteral("ObbligoIscrizioneREA"),
        QStringLiteral("ProvinciaREA"),
        QStringLiteral("NumeroIscrizioneREA"),
        QStringLiteral("SocioUnico"),
        QStringLiteral("RegimeFiscaleFattPA"),
    };
    return c;
}

// Stamps and reads the table's row in one transaction. The map comes back empty when the table has
// no row, but also when the transaction, the stamp, the query or the commit fails, so the caller
// cannot tell these cases apart from the result.
QVariantMap Azienda::leggi(const QString &tabella, const QStringList &colonne, qint32 token)
{
    QVariantMap riga;
    QStringList nomi;
    for (const QString &c : colonne)
        nomi << m_db.dialetto().id(c);
    // The table holds one row: the stamp goes on it first, and the read sees the row the
    // stamp covers.
    TransazioneAzienda tr(m_db);
    // The key is empty because the table holds a single row and nothing is needed to pick it out.
    if (!tr.valida() || !MarcaRecord(m_db, ChiaveRecord{tabella, {}, {}}, token))
        return riga;
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT %1 FROM %2").arg(nomi.join(QStringLiteral(", ")), m_db.dialetto().id(tabella)),
                  {}))
        return riga;
    if (q.next()) {
        const Tabella *dich = Schema::programma().tabella(tabella);
        // Values are taken by position, which works because the SELECT list was built from this
        // same list in the same order.
        for (int i = 0; i < colonne.size(); ++i) {
            QVariant v = q.valore(i);
            // A table or column that the schema does not declare gives nullptr, and its value is
            // then passed on as the driver returned it.
            const Colonna *c = dich ? dich->colonna(colonne[i]) : nullptr;
            // Date columns are converted from their database form; a Null is left alone so that it
            // stays Null in the map.
            if (c && c->tipo == TipoColonna::DataOra && !v.isNull())
                v = DialettoSql::dataDaDb(v);
            riga.insert(colonne[i], v);
        }
    }
    // Only the first row is fetched, so the result is closed explicitly before the commit instead
    // of staying open across it.
    q.qt().finish();
    if (!tr.commit())
        return {};
    return riga;
}

QVariantMap Azienda::Localizza_Record(qint32 token)
{
    return leggi(TabAzienda, colonneAzienda(), token);
}

QVariantMap Azienda::Localizza_Record_Coge(qint32 token)
{
    return leggi(TabCoge, colonneCoge(), token);
}

Azienda::Esito Azienda::salva(const QString &tabella,
                              const QStringList &colonne,
                              const QVariantMap &valori,
                              qint32 token)
{
    QList<ScritturaMarcata::Campo> campi;
    // A column the caller leaves out keeps what it holds (or its default in a new row).
    for (const QString &c : colonne)
        if (valori.contains(c))
            campi << ScritturaMarcata::Campo{c, valori.value(c)};
    ScritturaMarcata scrittura(m_db, token);
    // The empty key arguments address the table's single row, as in leggi().
    switch (scrittura.riga(tabella, {}, {}, campi).salva()) {
    case ScritturaMarcata::Esito::Salvato:
        return Esito::Salvato;
    // Giving up is not an error, so nothing is shown here and the caller gets a result of its own
    // for it.
    case ScritturaMarcata::Esito::Rinunciato:
        return Esito::Rinunciato;
    case ScritturaMarcata::Esito::Errore:
        break;
    }
    // Copied before any window opens, so that database work done meanwhile cannot replace the
    // error being reported.
    const ErroreDb e = m_db.ultimoErrore();
    // The wait cursor goes off first, since the messages below wait for the user.
    avvisi().cursoreAttesa(false);
    avvisi().beep();
    // A value the database refused is something the user can correct, so its description appears
    // as a warning; other errors are shown with their number.
    if (e.valoreRifiutato())
        avvisi().messaggio(e.descrizione, m_titolo, Avvisi::Icona::Avviso);
    else
        mostraErrore(QStringLiteral("Errore non gestito, codice: ") + QString::number(e.numero), m_titolo);
    return Esito::Errore;
}

Azienda::Esito Azienda::Salva_Record(const QVariantMap &valori, qint32 token)
{
    return salva(TabAzienda, colonneAzienda(), valori, token);
}

Azienda::Esito Azienda::Salva_Record_Coge(const QVariantMap &valori, qint32 token)
{
    return salva(TabCoge, colonneCoge(), valori, token);
}

// A read that fails gives nullopt as well, just like an unknown code.
std::optional<QString> Azienda::descrizioneNazione(const QString &codice)
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"Descrizione Nazione\" FROM \"Nazioni\" WHERE \"Codice Nazione\" = ?"),
                  {codice})
        || !q.next())
        return std::nullopt;
    return q.testo(QStringLiteral("Descrizione Nazione"));
}

// Stops at the first failed check, so the user sees one message at a time and the focus goes to
// one control. Which data count depends on the subject type: the SDI code for 1 and 2, the PEC for
// 3. Type 0 means no choice was made and always fails, while values outside 0 to 3 pass unchecked.
std::optional<Azienda::Mancanza> Azienda::verificaDatiFE(int tipoSoggetto, const QString &codiceSdi, const QString &pec)
{
    // Blanks around the code do not count: " ABC123 " has six characters here. The caller's own
    // string is not changed, so it still holds them when saved.
    const QString sdi = codiceSdi.trimmed();
    auto manca = [](const QString &m, const char *campo) {
        return std::optional<Mancanza>(Mancanza{m, TitoloFE, QString::fromLatin1(campo)});
    };
    switch (tipoSoggetto) {
    case 0:
        return manca(QStringLiteral("Indicare la tipologia di soggetto per la fatturazione elettronica"),
                     "cmbTipoSoggettoFE");
    case 1:
        // Tested before the length, so that an empty field is reported as missing and not as too
        // short.
        if (sdi.isEmpty())
            return manca(QStringLiteral("Il codice SDI è un campo obbligatorio"), "txtCodiceUnivocoFE");
        if (sdi.size() != 6)
            return manca(QStringLiteral("Il codice SDI per gli Enti Pubblici deve essere di 6 caratteri di lunghezza"),
                         "txtCodiceUnivocoFE");
        break;
    case 2:
        if (sdi.isEmpty())
            return manca(QStringLiteral("Il codice SDI è un campo obbligatorio"), "txtCodiceUnivocoFE");
        if (sdi.size() != 7)
            return manca(QStringLiteral("Il codice SDI per i soggetti privati deve essere di 7 caratteri di lunghezza"),
                         "txtCodiceUnivocoFE");
        // Seven X characters pass the length test, so they need a check of their own; lower case
        // is caught too.
        if (sdi.compare(QStringLiteral("XXXXXXX"), Qt::CaseInsensitive) == 0)
            return manca(QStringLiteral("Per i soggetti italiani non si deve utilizzare il codice univoco 'XXXXXXX'"),
                         "txtCodiceUnivocoFE");
        break;
    case 3:
        if (pec.trimmed().isEmpty())
            return manca(QStringLiteral("La PEC è un campo obbligatorio"), "txtPEC");
        break;
    default:
        break;
    }
    return std::nullopt;
}
