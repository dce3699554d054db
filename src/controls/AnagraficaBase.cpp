#include "controls/AnagraficaBase.h"

#include "core/Avvisi.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/Schema.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/ScritturaChiave.h"

#include <QSqlRecord>

AnagraficaBase::AnagraficaBase(DatabaseAzienda &db, QString tabella, QString colonnaChiave)
    : m_db(db)
    , m_tabella(std::move(tabella))
    , m_chiave(std::move(colonnaChiave))
{}

AnagraficaBase::~AnagraficaBase() = default;

int AnagraficaBase::larghezza(const QString &colonna) const
{
    const Tabella *t = Schema::programma().tabella(m_tabella);
    const Colonna *c = t ? t->colonna(colonna) : nullptr;
    return c && c->tipo == TipoColonna::Testo ? c->dimensione : 0;
}

QStringList AnagraficaBase::colonne() const
{
    const Tabella *t = Schema::programma().tabella(m_tabella);
    return t ? t->nomiColonne() : QStringList();
}

QVariant AnagraficaBase::valorePerColonna(const QString &colonna, const QVariant &valore) const
{
    return ScritturaChiave::perColonna(m_tabella, colonna, valore);
}

QString AnagraficaBase::idSql(const QString &nome) const
{
    return m_db.dialetto().id(nome);
}

QString AnagraficaBase::condizioneAmbito() const
{
    QString s;
    for (const QString &c : m_colonneAmbito)
        s += idSql(c) + QStringLiteral(" = ? AND ");
    return s;
}

std::optional<QVariantMap> AnagraficaBase::carica(const QString &chiave, std::optional<qint32> tokenFinestra)
{
    m_errore = false;
    const QString k = chiave.trimmed();
    // A plain read takes no lock; stamping does, and the read stays inside it.
    std::optional<TransazioneAzienda> tr;
    if (tokenFinestra) {
        tr.emplace(m_db);
        if (!tr->valida() || !MarcaRecord(m_db, ChiaveRecord{m_tabella, colonneChiave(), valoriChiave(k)}, *tokenFinestra)) {
            m_errore = true;
            return std::nullopt;
        }
    }
    Query qy(m_db);
    if (!qy.esegui(QStringLiteral("SELECT * FROM %1 WHERE %3%2 = ?").arg(idSql(m_tabella), idSql(m_chiave), condizioneAmbito()),
                   valoriChiave(k))) {
        m_errore = true;
        return std::nullopt;
    }
    std::optional<QVariantMap> riga;
    if (qy.next()) {
        riga.emplace();
        const QSqlRecord r = qy.qt().record();
        const Tabella *t = Schema::programma().tabella(m_tabella);
        for (int i = 0; i < r.count(); ++i) {
            // Column names as declared, whatever case the engine gives back.
            const QString nome = t ? Schema::programma().nomeDichiarato(r.fieldName(i)) : r.fieldName(i);
            riga->insert(nome, qy.valore(i));
        }
    }
    qy.qt().finish();
    if (tr && !tr->commit()) {
        m_errore = true;
        return std::nullopt;
    }
    return riga;
}

bool AnagraficaBase::esiste(const QString &chiave)
{
    Query qy(m_db);
    if (!qy.esegui(QStringLiteral("SELECT 1 FROM %1 WHERE %3%2 = ?").arg(idSql(m_tabella), idSql(m_chiave), condizioneAmbito()),
                   valoriChiave(chiave.trimmed())))
        return false;
    return qy.next();
}

AnagraficaBase::Esito AnagraficaBase::salva(const QString &chiave, const QVariantMap &valoriDati, qint32 tokenFinestra)
{
    const QString k = chiave.trimmed();
    // What the fields hold is checked before it is converted: an amount out of range must
    // not turn into another amount on the way.
    ErroreDb rifiuto = ScritturaChiave::verificaValore(m_tabella, m_chiave, k);
    for (auto it = valoriDati.cbegin(); it != valoriDati.cend() && !rifiuto; ++it)
        rifiuto = ScritturaChiave::verificaValore(m_tabella, it.key(), it.value());
    if (rifiuto) {
        m_db.impostaErrore(rifiuto);
        erroreNonGestito(rifiuto, titoloErrori);
        return Esito::Errore;
    }
    QVariantMap valori;
    for (auto it = valoriDati.cbegin(); it != valoriDati.cend(); ++it)
        if (it.key().compare(m_chiave, Qt::CaseInsensitive) != 0)
            valori.insert(it.key(), valorePerColonna(it.key(), it.value()));
    if (!prima_di_salvare(k, valori))
        return Esito::Errore;
    QList<ScritturaChiave::Campo> campi;
    for (int i = 0; i < m_colonneAmbito.size(); ++i)
        campi << ScritturaChiave::Campo{m_colonneAmbito.at(i), m_valoriAmbito.value(i), true};
    campi << ScritturaChiave::Campo{m_chiave, k, true};
    for (auto it = valori.cbegin(); it != valori.cend(); ++it)
        campi << ScritturaChiave::Campo{it.key(), it.value()};
    const ChiaveRecord record{m_tabella, colonneChiave(), valoriChiave(k)};
    for (;;) {
        // The question comes before the write's transaction: nothing stays locked while the
        // user answers. The write then holds only if the stamp is still the one read here.
        const auto letta = LeggiMarca(m_db, record);
        auto esito = ScritturaChiave::Esito::Errore;
        if (letta) {
            if (letta->esiste && RecordVariatoDaAltri(*letta, tokenFinestra) && ChiediSeNonSovrascrivere())
                return Esito::Rinunciato;
            esito = ScritturaChiave::scriviSeInvariato(m_db, m_tabella, colonneChiave(), valoriChiave(k), campi, tokenFinestra, *letta);
        }
        if (esito == ScritturaChiave::Esito::Scritto)
            return Esito::Salvato;
        if (esito == ScritturaChiave::Esito::Errore) {
            avvisi().cursoreAttesa(false);
            erroreNonGestito(m_db.ultimoErrore(), titoloErrori);
            return Esito::Errore;
        }
        // Someone saved in between: read the stamp again, and the user is asked.
    }
}

bool AnagraficaBase::elimina(const QString &chiave)
{
    m_rifiutata = false;
    TransazioneAzienda tr(m_db);
    if (!prima_di_eliminare(chiave.trimmed())) {
        m_rifiutata = true;
        return false;
    }
    return m_db.esegui(QStringLiteral("DELETE FROM %1 WHERE %3%2 = ?").arg(idSql(m_tabella), idSql(m_chiave), condizioneAmbito()),
                       valoriChiave(chiave.trimmed()))
           && tr.commit();
}

std::optional<QString> AnagraficaBase::chiaveVicina(const QString &sql, const QVariantList &valori)
{
    Query qy(m_db);
    if (!qy.esegui(sql, valori) || !qy.next())
        return std::nullopt;
    return qy.valore(0).toString();
}

std::optional<QString> AnagraficaBase::precedente(const QString &chiave)
{
    return chiaveVicina(QStringLiteral("SELECT %2 FROM %1 WHERE %3%2 < ? ORDER BY %2 DESC LIMIT 1")
                            .arg(idSql(m_tabella), idSql(m_chiave), condizioneAmbito()),
                        valoriChiave(chiave.trimmed()));
}

std::optional<QString> AnagraficaBase::successivo(const QString &chiave)
{
    return chiaveVicina(QStringLiteral("SELECT %2 FROM %1 WHERE %3%2 > ? ORDER BY %2 LIMIT 1")
                            .arg(idSql(m_tabella), idSql(m_chiave), condizioneAmbito()),
                        valoriChiave(chiave.trimmed()));
}

std::optional<QString> AnagraficaBase::primo()
{
    return chiaveVicina(QStringLiteral("SELECT %2 FROM %1 WHERE %3 1 = 1 ORDER BY %2 LIMIT 1")
                            .arg(idSql(m_tabella), idSql(m_chiave), condizioneAmbito()),
                        m_valoriAmbito);
}

std::optional<QString> AnagraficaBase::ultimo()
{
    return chiaveVicina(QStringLiteral("SELECT %2 FROM %1 WHERE %3 1 = 1 ORDER BY %2 DESC LIMIT 1")
                            .arg(idSql(m_tabella), idSql(m_chiave), condizioneAmbito()),
                        m_valoriAmbito);
}
