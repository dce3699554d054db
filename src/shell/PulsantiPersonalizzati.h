#pragma once

#include <QList>
#include <QString>

class DatabaseAzienda;

// The ten custom buttons P1-P10 of the toolbar: company settings in [Riferimenti standard]
// ("ToolButton P<n> Tipo", " Comando", " Parametro"), read afresh at every layout and click.
namespace PulsantiPersonalizzati {

constexpr int Numero = 10;
enum Tipo { Comando = 0, Report = 1 };

struct Pulsante
{
    int tipo = Comando;      // empty or not a number counts as 0
    QString tipoMemorizzato; // as stored, so that an unknown type survives a save
    QString comando;
    QString parametro;
};

struct Disposizione
{
    bool abilitato = false;
    QString descrizione;
};

QString nomeRiferimento(int n, const char *campo);
Pulsante leggi(DatabaseAzienda &db, int n);
[[nodiscard]] bool scrivi(
    DatabaseAzienda &db, int n, const QString &tipo, const QString &comando, const QString &parametro);

struct Impostazione
{
    QString tipo;
    QString comando;
    QString parametro;
};
// The buttons from P1 on, all or none: one transaction; false when the database refused.
[[nodiscard]] bool scriviTutti(DatabaseAzienda &db, const QList<Impostazione> &pulsanti);

// "%pa" the company's archives folder, "%rp" its "ReportPersonalizzati" folder, "%pp" the
// program folder; every occurrence, exact case.
QString sostituisciSegnaposto(QString testo, const QString &pathArchiviAzienda, const QString &cartellaProgramma);
// The button's state and description on the toolbar.
Disposizione disposizione(const Pulsante &p, int n, const QString &pathArchiviAzienda, const QString &cartellaProgramma);

} // namespace PulsantiPersonalizzati
