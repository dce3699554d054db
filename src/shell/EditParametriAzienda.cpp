#include "shell/EditParametriAzienda.h"

#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/RecordCondivisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/Schema.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/ScritturaChiave.h"
#include "rules/RegoleFatturaElettronica.h"

#include <QSqlRecord>

const QString EditParametriAzienda::NomeTabella = QStringLiteral("Tabella Azienda");

namespace {

const QString StampaNoteFE = QStringLiteral("Parametri: stampa note validita FE");
const QString NoteFE = QStringLiteral("Parametri: note validita FE");
const QString DisabilitaFido = QStringLiteral("Parametri: disabilita fido documenti");
const QString CheckDateUP = QStringLiteral("Ultimi prezzi: check date before update");

QString unoZero(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

EditParametriAzienda::EditParametriAzienda(DatabaseAzienda &db)
    : m_db(db)
{}

std::optional<QVariantMap> EditParametriAzienda::leggi(qint32 token)
{
    const QString tabella = m_db.dialetto().id(NomeTabella);
    // The table holds one row: the stamp goes on it, and the read sees the stamp it made.
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return std::nullopt;
    Query marca(m_db);
    if (!marca.esegui(QStringLiteral("UPDATE %1 SET \"hWnd\" = ?, \"ClientName\" = ?").arg(tabella), ValoriMarca(token)))
        return std::nullopt;
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(tabella), {}))
        return std::nullopt;
    QVariantMap riga;
    if (q.next()) {
        const QSqlRecord r = q.qt().record();
        const Tabella *t = Schema::programma().tabella(NomeTabella);
        for (int i = 0; i < r.count(); ++i) {
            const Colonna *c = t ? t->colonna(r.fieldName(i)) : nullptr;
            // A date comes back as a date on either engine (SQLite keeps it as text).
            QVariant v = q.valore(i);
            if (c && c->tipo == TipoColonna::DataOra) {
                const QDateTime d = q.data(r.fieldName(i));
                v = d.isValid() ? QVariant(d) : QVariant();
            }
            riga.insert(c ? c->nome : r.fieldName(i), v);
        }
    }
    q.qt().finish();
    if (!tr.commit())
        return std::nullopt;
    return riga;
}

EditParametriAzienda::Riferimenti EditParametriAzienda::leggiRiferimenti()
{
    Riferimenti r;
    r.stampaNoteValiditaFE = LeggiRiferimentoMemo(m_db, StampaNoteFE, QStringLiteral("0")) == QStringLiteral("1");
    r.noteValiditaFE = LeggiRiferimentoMemo(m_db, NoteFE, GetNotaCopiaCortesia());
    r.disabilitaFido = LeggiRiferimentoMemo(m_db, DisabilitaFido, QStringLiteral("0")) == QStringLiteral("1");
    r.checkDateUltimiPrezzi = LeggiRiferimento(m_db, CheckDateUP, QStringLiteral("0")) == QStringLiteral("1");
    return r;
}

EditParametriAzienda::Esito EditParametriAzienda::scrivi(const QVariantMap &valori,
                                                         const Riferimenti &r,
                                                         qint32 token,
                                                         const QString &titolo)
{
    m_db.azzeraErrore();
    for (auto it = valori.cbegin(); it != valori.cend(); ++it)
        if (const ErroreDb e = ScritturaChiave::verificaValore(NomeTabella, it.key(), it.value())) {
            m_db.impostaErrore(e);
            erroreNonGestito(e, titolo);
            return Esito::Errore;
        }
    const DialettoSql &d = m_db.dialetto();
    const QString tabella = d.id(NomeTabella);
    QStringList colonne;
    QVariantList dati;
    for (auto it = valori.cbegin(); it != valori.cend(); ++it) {
        colonne << d.id(it.key());
        dati << ScritturaChiave::perColonna(NomeTabella, it.key(), it.value());
    }
    colonne << d.id(QStringLiteral("hWnd")) << d.id(QStringLiteral("ClientName"));
    dati += ValoriMarca(token);

    auto fallito = [&] {
        avvisi().cursoreAttesa(false);
        erroreNonGestito(m_db.ultimoErrore(), titolo);
        return Esito::Errore;
    };
    for (;;) {
        // The question comes before the transaction: nothing stays locked while the user
        // answers; the write then holds only while the stamp is still the one read here.
        Query leggiMarca(m_db);
        if (!leggiMarca.esegui(QStringLiteral("SELECT \"hWnd\", \"ClientName\" FROM %1 LIMIT 1").arg(tabella), {}))
            return fallito();
        MarcaRecordLetta letta;
        if (leggiMarca.next()) {
            letta.esiste = true;
            letta.hWnd = leggiMarca.intero(QStringLiteral("hWnd"));
            letta.clientName = leggiMarca.testo(QStringLiteral("ClientName"));
        }
        leggiMarca.qt().finish();
        if (letta.esiste && RecordVariatoDaAltri(letta, token) && ChiediSeNonSovrascrivere())
            return Esito::Rinunciato;

        TransazioneAzienda tr(m_db);
        if (!tr.valida())
            return fallito();
        Query cerca(m_db);
        if (!cerca.esegui(QStringLiteral("SELECT 1 FROM %1 LIMIT 1%2").arg(tabella, d.perAggiornamento()), {}))
            return fallito();
        const bool esiste = cerca.next();
        cerca.qt().finish();
        if (esiste != letta.esiste)
            continue; // added or emptied in between: the stamp is read again
        Query scrivi(m_db);
        if (esiste) {
            QStringList assegna;
            for (const QString &c : std::as_const(colonne))
                assegna << c + QStringLiteral(" = ?");
            QVariantList tutti = dati;
            tutti << letta.hWnd << letta.clientName;
            if (!scrivi.esegui(QStringLiteral("UPDATE %1 SET %2 WHERE COALESCE(\"hWnd\", 0) = ? AND COALESCE(\"ClientName\", '') = ?")
                                   .arg(tabella, assegna.join(QStringLiteral(", "))),
                               tutti))
                return fallito();
            if (scrivi.righeInteressate() < 1)
                continue; // someone saved in between
        } else {
            QStringList segni;
            for (int i = 0; i < colonne.size(); ++i)
                segni << QStringLiteral("?");
            if (!scrivi.esegui(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(tabella, colonne.join(QStringLiteral(", ")), segni.join(QStringLiteral(", "))),
                               dati))
                return fallito();
        }
        if (!ScriviRiferimentoMemo(m_db, StampaNoteFE, unoZero(r.stampaNoteValiditaFE))
            || !ScriviRiferimentoMemo(m_db, NoteFE, r.noteValiditaFE)
            || !ScriviRiferimentoMemo(m_db, DisabilitaFido, unoZero(r.disabilitaFido)))
            return fallito();
        // This one tells its own failure.
        if (!ScriviRiferimento(m_db, CheckDateUP, unoZero(r.checkDateUltimiPrezzi)))
            return Esito::Errore;
        if (!tr.commit())
            return fallito();
        DBIdle(m_db);
        return Esito::Salvato;
    }
}

EditParametriAzienda::Codice EditParametriAzienda::cerca(const QString &tabella,
                                                         const QString &codice,
                                                         const QStringList &colonne)
{
    Codice c;
    const auto riga = RicercaChiave::leggi(m_db, tabella, RicercaChiave::codice(codice), colonne);
    if (!riga) {
        c.errore = m_db.ultimoErrore().presente();
        c.numeroErrore = m_db.ultimoErrore().numero;
    } else {
        c.trovato = true;
        c.descrizione = riga->VT(0);
        if (riga->colonne() > 1)
            c.tipo = riga->VT(1);
    }
    DBIdle(m_db);
    return c;
}

EditParametriAzienda::Codice EditParametriAzienda::causale(const QString &codice)
{
    return cerca(QStringLiteral("Causali di Magazzino"), codice, {QStringLiteral("Descrizione Causale")});
}

EditParametriAzienda::Codice EditParametriAzienda::deposito(const QString &codice)
{
    return cerca(QStringLiteral("Depositi"), codice, {QStringLiteral("descrizione")});
}

EditParametriAzienda::Codice EditParametriAzienda::pagamento(const QString &codice)
{
    return cerca(QStringLiteral("Pagamenti"), codice, {QStringLiteral("Descrizione Pagamento"), QStringLiteral("Tipo Pagamento")});
}

EditParametriAzienda::Codice EditParametriAzienda::codiceIva(const QString &codice)
{
    return cerca(QStringLiteral("Codici Iva"), codice, {QStringLiteral("Descrizione Iva")});
}

EditParametriAzienda::Codice EditParametriAzienda::valuta(const QString &codice)
{
    return cerca(QStringLiteral("Valute"), codice, {QStringLiteral("Descrizione valuta")});
}
