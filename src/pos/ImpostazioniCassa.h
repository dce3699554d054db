#pragma once

#include <QList>
#include <QPair>
#include <QString>

class DatabaseAzienda;

// Counter-sale and cash-register settings of one workstation, kept in [Riferimenti standard]
// under the computer's name immediately followed by the key ("PC01/RORO/Causale").
namespace ImpostazioniCassa {

// The host name, or the name a test put in its place (empty restores the host name).
QString nomeComputer();
void impostaNomeComputer(const QString &nome);

QString chiave(const QString &chiave);
QString leggi(DatabaseAzienda &db, const QString &chiave, const QString &predefinito = {});
// The keys of one window written together: all or none.
[[nodiscard]] bool scrivi(DatabaseAzienda &db, const QList<QPair<QString, QString>> &valori);

} // namespace ImpostazioniCassa

// The defaults of a new sale, the VAT rates of the register's five departments and the texts
// that name the payment modes to an RCH register.
struct ParametriVenditaBanco
{
    QString causale, cliente, deposito, commesso, listino;
    QString aliquote[5];
    QString idPagamento[5];

    static ParametriVenditaBanco leggi(DatabaseAzienda &db);
    [[nodiscard]] bool scrivi(DatabaseAzienda &db) const;
    // The rates as numbers (a text that is no number counts as 0).
    QList<double> aliquoteReparti() const;
};

// "0" no register, "1" RCH, "2" Custom, "3" the fourth choice (no driver).
QString TipoRegistratoreCassa(DatabaseAzienda &db);
[[nodiscard]] bool ScriviTipoRegistratoreCassa(DatabaseAzienda &db, const QString &tipo);

struct ImpostazioniRCH
{
    QString tipoPorta = QStringLiteral("0");
    QString com = QStringLiteral("COM1");
    QString baudRate = QStringLiteral("9600");
    QString ip;
    QString port = QStringLiteral("23");
    QString exe;
    QString pathScambio;
    QString fileScambio = QStringLiteral("scontrino.inp");

    static ImpostazioniRCH predefinite();
    static ImpostazioniRCH leggi(DatabaseAzienda &db);
    // The port kind only when one is chosen ("0" or "1"), then the other keys.
    [[nodiscard]] bool scrivi(DatabaseAzienda &db) const;
};

struct ImpostazioniCustom
{
    QString tipoPorta = QStringLiteral("0");
    QString com = QStringLiteral("COM1");
    QString ip;
    QString port = QStringLiteral("9100");
    bool bufferizzata = true; // a missing setting prints buffered
    bool inProva = false;
    QString programma; // the bridge program that talks to the printer

    static ImpostazioniCustom predefinite();
    static ImpostazioniCustom leggi(DatabaseAzienda &db);
    [[nodiscard]] bool scrivi(DatabaseAzienda &db) const;
};
