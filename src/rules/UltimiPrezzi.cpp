#include "rules/UltimiPrezzi.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/RecordCondivisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheCliFor.h"

namespace {

const QString Tabella = QStringLiteral("Ultimi prezzi");

QString lettera(const QString &tipo)
{
    return tipo.left(1).toUpper();
}

std::optional<RigaLetta> leggi(
    DatabaseAzienda &db, const QString &tipo, const QString &codice, const QString &articolo, const QString &colonna)
{
    return RicercaChiave::leggi(db, Tabella, {lettera(tipo), codice, articolo}, {colonna});
}

double numero(
    DatabaseAzienda &db, const QString &tipo, const QString &codice, const QString &articolo, const QString &colonna)
{
    const auto r = leggi(db, tipo, codice, articolo, colonna);
    return r ? r->N(0) : 0;
}

QString data(
    DatabaseAzienda &db, const QString &tipo, const QString &codice, const QString &articolo, const QString &colonna)
{
    const auto r = leggi(db, tipo, codice, articolo, colonna);
    return r && !r->nullo(0) ? TestoData(r->V(0).toDateTime().date()) : QString();
}

bool fallito(DatabaseAzienda &db)
{
    avvisi().beep();
    avvisi().messaggio(QStringLiteral("Errore non gestito. Codice: ") + QString::number(db.ultimoErrore().numero),
                       QStringLiteral("Funzione AggiornaUltimoPrezzo"),
                       Avvisi::Icona::Critico);
    return false;
}

} // namespace

bool AggiornaUltimoPrezzo(DatabaseAzienda &db,
                          const QString &tipo,
                          const QString &codiceCliFor,
                          const QString &codiceArticolo,
                          const QString &dataTesto,
                          double prezzo,
                          double sconto1,
                          double sconto2,
                          bool controllaData,
                          qint32 token)
{
    const QString t = lettera(tipo);
    const QDate nuovaData = TestoInData(dataTesto);
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return fallito(db);
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"Ultimo prezzo\", \"Data Ultimo Prezzo\", \"Sconto 1 ultimo prezzo\", "
                                 "\"Sconto 2 ultimo prezzo\" FROM \"Ultimi prezzi\" WHERE \"tipo\" = ? AND "
                                 "\"Codice Cliente\" = ? AND \"Codice Articolo\" = ?")
                      + db.dialetto().perAggiornamento(),
                  {t, codiceCliFor, codiceArticolo}))
        return fallito(db);
    const QVariantList marca = ValoriMarca(token);
    const QVariant dataNuova = nuovaData.isValid() ? QVariant(nuovaData) : QVariant(QMetaType::fromType<QDate>());
    if (!q.next()) {
        Query ins(db);
        if (!ins.esegui(QStringLiteral(
                            "INSERT INTO \"Ultimi prezzi\" (\"tipo\", \"Codice Cliente\", \"Codice Articolo\", "
                            "\"Ultimo prezzo\", \"Data Ultimo Prezzo\", \"Sconto 1 ultimo prezzo\", "
                            "\"Sconto 2 ultimo prezzo\", \"Penultimo prezzo\", \"Sconto 1 Penultimo prezzo\", "
                            "\"Sconto 2 Penultimo prezzo\", \"hWnd\", \"ClientName\") "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, ?, ?)"),
                        {t, codiceCliFor, codiceArticolo, prezzo, dataNuova, sconto1, sconto2, marca.at(0), marca.at(1)}))
            return fallito(db);
        return tr.commit() || fallito(db);
    }
    const QDateTime dataUltima = q.data(QStringLiteral("Data Ultimo Prezzo"));
    // An empty stored date is older than any date.
    if (controllaData && nuovaData.isValid() && dataUltima.isValid() && nuovaData < dataUltima.date())
        return true;
    // The shift copies values as stored: an empty date stays empty, discounts keep every decimal.
    const QVariant vecchiaData = dataUltima.isValid() ? QVariant(dataUltima)
                                                      : QVariant(QMetaType::fromType<QDateTime>());
    Query upd(db);
    if (!upd.esegui(QStringLiteral(
                        "UPDATE \"Ultimi prezzi\" SET \"Penultimo prezzo\" = ?, \"Data Penultimo Prezzo\" = ?, "
                        "\"Sconto 1 Penultimo prezzo\" = ?, \"Sconto 2 Penultimo prezzo\" = ?, "
                        "\"Ultimo prezzo\" = ?, \"Data Ultimo Prezzo\" = ?, \"Sconto 1 ultimo prezzo\" = ?, "
                        "\"Sconto 2 ultimo prezzo\" = ?, \"hWnd\" = ?, \"ClientName\" = ? "
                        "WHERE \"tipo\" = ? AND \"Codice Cliente\" = ? AND \"Codice Articolo\" = ?"),
                    {q.numero(QStringLiteral("Ultimo prezzo")),
                     vecchiaData,
                     q.numero(QStringLiteral("Sconto 1 ultimo prezzo")),
                     q.numero(QStringLiteral("Sconto 2 ultimo prezzo")),
                     prezzo,
                     dataNuova,
                     sconto1,
                     sconto2,
                     marca.at(0),
                     marca.at(1),
                     t,
                     codiceCliFor,
                     codiceArticolo}))
        return fallito(db);
    return tr.commit() || fallito(db);
}

bool IsPropostaUltimiPrezzi(DatabaseAzienda &db, const QString &tipo, const QString &codice)
{
    const QString tabella = tipo == QLatin1String("F") ? QStringLiteral("Anagrafica Fornitori")
                                                       : QStringLiteral("Anagrafica Clienti");
    const auto r = RicercaChiave::leggi(db, tabella, {codice.trimmed()}, {QStringLiteral("Proposta ultimi prezzi")});
    db.azzeraErrore();
    return r && r->N(0) != 0;
}

UltimiPrezziParte LeggiUltimiPrezzi(DatabaseAzienda &db, const QString &tp, const QString &c, const QString &a)
{
    UltimiPrezziParte u;
    const auto r = RicercaChiave::leggi(db,
                                        QStringLiteral("Ultimi prezzi"),
                                        {lettera(tp), c, a},
                                        {QStringLiteral("Ultimo prezzo"),
                                         QStringLiteral("Sconto 1 ultimo prezzo"),
                                         QStringLiteral("Sconto 2 ultimo prezzo"),
                                         QStringLiteral("Data Ultimo Prezzo"),
                                         QStringLiteral("Penultimo prezzo"),
                                         QStringLiteral("Sconto 1 Penultimo prezzo"),
                                         QStringLiteral("Sconto 2 Penultimo prezzo"),
                                         QStringLiteral("Data Penultimo Prezzo")});
    if (!r)
        return u;
    const RigaLetta &riga = *r;
    const auto data = [&riga](int i) { return riga.nullo(i) ? QString() : TestoData(riga.V(i).toDateTime().date()); };
    u.ultimo = r->N(0);
    u.sconto1Ultimo = r->N(1);
    u.sconto2Ultimo = r->N(2);
    u.dataUltimo = data(3);
    u.penultimo = r->N(4);
    u.sconto1Penultimo = r->N(5);
    u.sconto2Penultimo = r->N(6);
    u.dataPenultimo = data(7);
    return u;
}

double GetUltimoPrezzo(DatabaseAzienda &db, const QString &tp, const QString &c, const QString &a)
{
    return numero(db, tp, c, a, QStringLiteral("Ultimo prezzo"));
}
double GetPenultimoPrezzo(DatabaseAzienda &db, const QString &tp, const QString &c, const QString &a)
{
    return numero(db, tp, c, a, QStringLiteral("Penultimo prezzo"));
}
double GetSconto1UltimoPrezzo(DatabaseAzienda &db, const QString &tp, const QString &c, const QString &a)
{
    return numero(db, tp, c, a, QStringLiteral("Sconto 1 ultimo prezzo"));
}
double GetSconto2UltimoPrezzo(DatabaseAzienda &db, const QString &tp, const QString &c, const QString &a)
{
    return numero(db, tp, c, a, QStringLiteral("Sconto 2 ultimo prezzo"));
}
double GetSconto1PenultimoPrezzo(DatabaseAzienda &db, const QString &tp, const QString &c, const QString &a)
{
    return numero(db, tp, c, a, QStringLiteral("Sconto 1 Penultimo prezzo"));
}
double GetSconto2PenultimoPrezzo(DatabaseAzienda &db, const QString &tp, const QString &c, const QString &a)
{
    return numero(db, tp, c, a, QStringLiteral("Sconto 2 Penultimo prezzo"));
}
QString GetDataUltimoPrezzo(DatabaseAzienda &db, const QString &tp, const QString &c, const QString &a)
{
    return data(db, tp, c, a, QStringLiteral("Data Ultimo Prezzo"));
}
QString GetDataPenultimoPrezzo(DatabaseAzienda &db, const QString &tp, const QString &c, const QString &a)
{
    return data(db, tp, c, a, QStringLiteral("Data Penultimo Prezzo"));
}
