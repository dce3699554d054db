#include "controls/AnagraficaBase.h"

#include "controls/ConversioniCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/Schema.h"
#include "core/db/TransazioneAzienda.h"

#include <QSqlRecord>

namespace {
QString q(const QString &nome)
{
    return QLatin1Char('"') + nome + QLatin1Char('"');
}
} // namespace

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
    const Tabella *t = Schema::programma().tabella(m_tabella);
    const Colonna *c = t ? t->colonna(colonna) : nullptr;
    if (!c || valore.typeId() != QMetaType::QString)
        return valore;
    const QString testo = valore.toString();
    switch (c->tipo) {
    case TipoColonna::Byte:
    case TipoColonna::Intero:
    case TipoColonna::Lungo:
    case TipoColonna::SiNo:
        return LngNullToZero(testo);
    case TipoColonna::Singolo:
    case TipoColonna::Doppio:
        return NumNullToZero(testo);
    case TipoColonna::Valuta:
        return QVariant::fromValue(MyCcur(testo));
    case TipoColonna::DataOra: {
        const QDate d = TestoInData(testo);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    default:
        return valore;
    }
}

std::optional<QVariantMap> AnagraficaBase::carica(const QString &chiave)
{
    m_errore = false;
    Query qy(m_db);
    if (!qy.esegui(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(q(m_tabella), q(m_chiave)), {chiave.trimmed()})) {
        m_errore = true;
        return std::nullopt;
    }
    if (!qy.next())
        return std::nullopt;
    QVariantMap riga;
    const QSqlRecord r = qy.qt().record();
    const Tabella *t = Schema::programma().tabella(m_tabella);
    for (int i = 0; i < r.count(); ++i) {
        // Column names as declared, whatever case the engine gives back.
        const QString nome = t ? Schema::programma().nomeDichiarato(r.fieldName(i)) : r.fieldName(i);
        riga.insert(nome, qy.valore(i));
    }
    return riga;
}

bool AnagraficaBase::esiste(const QString &chiave)
{
    Query qy(m_db);
    if (!qy.esegui(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(q(m_tabella), q(m_chiave)), {chiave.trimmed()}))
        return false;
    return qy.next();
}

bool AnagraficaBase::marca(const QString &chiave, qint32 tokenFinestra)
{
    return MarcaRecord(m_db, ChiaveRecord{m_tabella, {m_chiave}, {chiave.trimmed()}}, tokenFinestra);
}

AnagraficaBase::Esito AnagraficaBase::salva(const QString &chiave, const QVariantMap &valoriDati, qint32 tokenFinestra)
{
    const QString k = chiave.trimmed();
    QVariantMap valori;
    for (auto it = valoriDati.cbegin(); it != valoriDati.cend(); ++it)
        if (it.key().compare(m_chiave, Qt::CaseInsensitive) != 0)
            valori.insert(it.key(), valorePerColonna(it.key(), it.value()));
    if (!prima_di_salvare(k, valori))
        return Esito::Errore;
    const bool c = esiste(k);
    if (c && VerificaRecordVariato(m_db, ChiaveRecord{m_tabella, {m_chiave}, {k}}, tokenFinestra))
        return Esito::Rinunciato;
    // The row and its stamp are written together.
    valori.insert(QStringLiteral("hWnd"), ValoriMarca(tokenFinestra).value(0));
    valori.insert(QStringLiteral("ClientName"), ValoriMarca(tokenFinestra).value(1));
    const QStringList nomi = valori.keys();
    QVariantList vals;
    for (const QString &n : nomi)
        vals << valori.value(n);
    bool ok = false;
    {
        TransazioneAzienda tr(m_db);
        if (tr.valida()) {
            if (c) {
                QStringList set;
                for (const QString &n : nomi)
                    set << q(n) + QStringLiteral(" = ?");
                ok = nomi.isEmpty()
                     || m_db.esegui(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                        .arg(q(m_tabella), set.join(QStringLiteral(", ")), q(m_chiave)),
                                    vals + QVariantList{k});
            } else {
                QStringList cols{q(m_chiave)};
                QStringList segni{QStringLiteral("?")};
                for (const QString &n : nomi) {
                    cols << q(n);
                    segni << QStringLiteral("?");
                }
                ok = m_db.esegui(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(q(m_tabella),
                                          cols.join(QStringLiteral(", ")),
                                          segni.join(QStringLiteral(", "))),
                                 QVariantList{k} + vals);
            }
            ok = ok && tr.commit();
        }
    }
    if (!ok) {
        avvisi().cursoreAttesa(false);
        erroreNonGestito(m_db.ultimoErrore().numero, titoloErrori);
        return Esito::Errore;
    }
    return Esito::Salvato;
}

bool AnagraficaBase::elimina(const QString &chiave)
{
    TransazioneAzienda tr(m_db);
    return m_db.esegui(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(q(m_tabella), q(m_chiave)), {chiave.trimmed()})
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
    return chiaveVicina(QStringLiteral("SELECT %2 FROM %1 WHERE %2 < ? ORDER BY %2 DESC LIMIT 1")
                            .arg(q(m_tabella), q(m_chiave)),
                        {chiave.trimmed()});
}

std::optional<QString> AnagraficaBase::successivo(const QString &chiave)
{
    return chiaveVicina(QStringLiteral("SELECT %2 FROM %1 WHERE %2 > ? ORDER BY %2 LIMIT 1")
                            .arg(q(m_tabella), q(m_chiave)),
                        {chiave.trimmed()});
}

std::optional<QString> AnagraficaBase::primo()
{
    return chiaveVicina(QStringLiteral("SELECT %2 FROM %1 ORDER BY %2 LIMIT 1").arg(q(m_tabella), q(m_chiave)), {});
}

std::optional<QString> AnagraficaBase::ultimo()
{
    return chiaveVicina(QStringLiteral("SELECT %2 FROM %1 ORDER BY %2 DESC LIMIT 1").arg(q(m_tabella), q(m_chiave)), {});
}
