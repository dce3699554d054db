#pragma once

#include "production/clsDistinteBasi.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

class DatabaseAzienda;

// One printed line of the valued bill.
struct RecordValorizzazioneDistinte
{
    QString codiceDistinta;
    QString descrizioneDistinta;
    double quantitaDistinta = 0;
    qint32 progressivo = 0;
    QString tipoComponente;
    int livello = 0;
    QString codiceComponente; // with its level dots, as shown
    QString descrizioneComponente;
    QString unitaMisura;
    double quantita = 0;
    double costoUnitario = 0;
    double costo = 0;
    QString tipoScarico;
    QString tipoValorizzazione;
    QString fornitorePrimario;
    double valoreDistinta = 0;
    QString codiceRiordino;
    double percentualeRicarico = 0;
};

// The valued bill print's work table: one print's rows of one workstation under a run id of its
// own, removed when the object ends.
class clsDistinteBasiVal
{
public:
    explicit clsDistinteBasiVal(DatabaseAzienda &db);
    ~clsDistinteBasiVal();
    clsDistinteBasiVal(const clsDistinteBasiVal &) = delete;
    clsDistinteBasiVal &operator=(const clsDistinteBasiVal &) = delete;

    qint32 idEsecuzione() const { return m_esecuzione; }

    [[nodiscard]] EsitoDistinte AzzeraValorizzazioneDistinteBasi(const QString &clientName);
    // Appends the lines in one statement per block (the component description cut to 61
    // characters).
    [[nodiscard]] EsitoDistinte SalvaRecordValorizzazioneDistinte(const QString &clientName,
                                                                  const QList<RecordValorizzazioneDistinte> &righe);

private:
    DatabaseAzienda &m_db;
    qint32 m_esecuzione = 0;
    QDateTime m_inizio;
    QSet<QString> m_postazioni;
};
