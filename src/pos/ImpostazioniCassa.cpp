/*
 * Maps the counter-sale and register settings to text values in the shared reference records. The
 * structs tie their fields to keys, and their reads and writes go through ImpostazioniCassa::leggi
 * and scrivi, which put the computer name in front of the key, so two workstations on one company
 * database keep separate values. A read passes a default for the key along with it. A write first
 * collects its pairs in a list and then hands the list over for one transaction.
 */
#include "pos/ImpostazioniCassa.h"

#include "core/Ambiente.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/RecordCondivisi.h"
#include "core/db/TransazioneAzienda.h"

namespace {

// Returned by reference so that impostaNomeComputer can assign through it. Being a local static,
// the name is built on first use and then shared by the whole process.
QString &nomeSostitutivo()
{
    static QString nome;
    return nome;
}

// The order is that of the codici arrays in ParametriVenditaBanco::leggi and scrivi. Reordering
// one of the three alone would store a value under another field's key.
const char *const ChiaviCodici[] = {"/RORO/Causale",
                                    "/RORO/Cliente",
                                    "/RORO/Deposito",
                                    "/RORO/Commesso",
                                    "/RORO/Listino"};
// The position is the index into idPagamento and also gives the default: "/RORO/IDPagAssegno" is
// at index 2, so it reads as "3" when nothing is stored.
const char *const ChiaviPagamento[] = {"/RORO/IDPagContanti",
                                       "/RORO/IDPagContanteNonRisc",
                                       "/RORO/IDPagAssegno",
                                       "/RORO/IDPagCartaCredito",
                                       "/RORO/IDPagBonifico"};

// Arrays count from 0 and the keys from 1: index 0 gives "/RORO/PercIVAR1" and index 4
// "/RORO/PercIVAR5", the same numbers RepartoAliquota returns.
QString chiaveAliquota(int i)
{
    return QStringLiteral("/RORO/PercIVAR%1").arg(i + 1);
}

// The installation's LAN addresses of the two register kinds.
const QString IpRCH = QStringLiteral("192.168.1.240");
const QString IpCustom = QStringLiteral("192.168.1.241");

} // namespace

namespace ImpostazioniCassa {

QString nomeComputer()
{
    return nomeSostitutivo().isEmpty() ? NomeComputer() : nomeSostitutivo();
}

void impostaNomeComputer(const QString &nome)
{
    nomeSostitutivo() = nome;
}

QString chiave(const QString &chiave)
{
    // The name is asked for at each call, so a name set by a test takes effect from the next read
    // or write.
    return nomeComputer() + chiave;
}

QString leggi(DatabaseAzienda &db, const QString &c, const QString &predefinito)
{
    return LeggiRiferimento(db, chiave(c), predefinito);
}

bool scrivi(DatabaseAzienda &db, const QList<QPair<QString, QString>> &valori)
{
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return false;
    // A failed pair leaves the function before the commit, and the pairs already written are given
    // up with it.
    for (const auto &[k, v] : valori)
        if (!ScriviRiferimento(db, chiave(k), v))
            return false;
    return tr.commit();
}

} // namespace ImpostazioniCassa

ParametriVenditaBanco ParametriVenditaBanco::leggi(DatabaseAzienda &db)
{
    ParametriVenditaBanco p;
    QString *codici[] = {&p.causale, &p.cliente, &p.deposito, &p.commesso, &p.listino};
    for (int i = 0; i < 5; ++i)
        *codici[i] = ImpostazioniCassa::leggi(db, QLatin1String(ChiaviCodici[i]));
    for (int i = 0; i < 5; ++i) {
        // A department without a stored rate reads as "0". VerificaRigheScontrino refuses rows
        // with rate 0, so no accepted row lands there by matching.
        p.aliquote[i] = ImpostazioniCassa::leggi(db, chiaveAliquota(i), QStringLiteral("0"));
        p.idPagamento[i] = ImpostazioniCassa::leggi(db, QLatin1String(ChiaviPagamento[i]), QString::number(i + 1));
    }
    return p;
}

bool ParametriVenditaBanco::scrivi(DatabaseAzienda &db) const
{
    const QString *codici[] = {&causale, &cliente, &deposito, &commesso, &listino};
    QList<QPair<QString, QString>> v;
    for (int i = 0; i < 5; ++i)
        v.append({QLatin1String(ChiaviCodici[i]), *codici[i]});
    for (int i = 0; i < 5; ++i)
        v.append({chiaveAliquota(i), aliquote[i]});
    for (int i = 0; i < 5; ++i)
        v.append({QLatin1String(ChiaviPagamento[i]), idPagamento[i]});
    return ImpostazioniCassa::scrivi(db, v);
}

QList<double> ParametriVenditaBanco::aliquoteReparti() const
{
    QList<double> r;
    // Unreadable texts are kept as 0 and not skipped, because the position is the department:
    // "22", "", "10" gives 22, 0, 10, and the 10 stays with department 3.
    for (const QString &a : aliquote)
        r << NumNullToZero(a);
    return r;
}

QString TipoRegistratoreCassa(DatabaseAzienda &db)
{
    return ImpostazioniCassa::leggi(db, QStringLiteral("/RegCassa/Predefinito"), QStringLiteral("0"));
}

bool ScriviTipoRegistratoreCassa(DatabaseAzienda &db, const QString &tipo)
{
    return ImpostazioniCassa::scrivi(db, {{QStringLiteral("/RegCassa/Predefinito"), tipo}});
}

ImpostazioniRCH ImpostazioniRCH::predefinite()
{
    // Fields not assigned here keep the values of their declaration, such as port "23" and file
    // "scontrino.inp".
    ImpostazioniRCH s;
    s.ip = IpRCH;
    // In the program folder; no program is started until one is named.
    s.pathScambio = Ambiente::cartellaProgramma() + QStringLiteral("/Multidriver/PATH_IN");
    return s;
}

ImpostazioniRCH ImpostazioniRCH::leggi(DatabaseAzienda &db)
{
    const ImpostazioniRCH d = predefinite();
    ImpostazioniRCH s;
    const auto l = [&db](const char *k, const QString &p) { return ImpostazioniCassa::leggi(db, QLatin1String(k), p); };
    s.tipoPorta = l("/RCH/TipoPorta", d.tipoPorta);
    s.com = l("/RCH/Com", d.com);
    s.baudRate = l("/RCH/BaudRate", d.baudRate);
    s.ip = l("/RCH/IP", d.ip);
    s.port = l("/RCH/Port", d.port);
    s.exe = l("/RCH/Exe", d.exe);
    s.pathScambio = l("/RCH/PathScambio", d.pathScambio);
    s.fileScambio = l("/RCH/FileScambio", d.fileScambio);
    return s;
}

bool ImpostazioniRCH::scrivi(DatabaseAzienda &db) const
{
    QList<QPair<QString, QString>> v;
    // The settings window passes an empty text when neither port kind is chosen. The key is then
    // left out of the list, so the stored choice stays as it was.
    if (tipoPorta == QLatin1String("0") || tipoPorta == QLatin1String("1"))
        v.append({QStringLiteral("/RCH/TipoPorta"), tipoPorta});
    v.append({QStringLiteral("/RCH/Com"), com});
    v.append({QStringLiteral("/RCH/BaudRate"), baudRate});
    v.append({QStringLiteral("/RCH/IP"), ip});
    v.append({QStringLiteral("/RCH/Port"), port});
    v.append({QStringLiteral("/RCH/Exe"), exe});
    v.append({QStringLiteral("/RCH/PathScambio"), pathScambio});
    v.append({QStringLiteral("/RCH/FileScambio"), fileScambio});
    return ImpostazioniCassa::scrivi(db, v);
}

ImpostazioniCustom ImpostazioniCustom::predefinite()
{
    ImpostazioniCustom s;
    s.ip = IpCustom;
    return s;
}

ImpostazioniCustom ImpostazioniCustom::leggi(DatabaseAzienda &db)
{
    const ImpostazioniCustom d = predefinite();
    ImpostazioniCustom s;
    const auto l = [&db](const char *k, const QString &p) { return ImpostazioniCassa::leggi(db, QLatin1String(k), p); };
    s.tipoPorta = l("/Custom/TipoPorta", d.tipoPorta);
    s.com = l("/Custom/Com", d.com);
    s.ip = l("/Custom/IP", d.ip);
    s.port = l("/Custom/Port", d.port);
    // Only "1", blanks around it aside, counts as true; a stored "0" or an empty text reads as
    // false. The two flags differ in their default: buffering is on and trial transmission off.
    s.bufferizzata = l("/Custom/StampaBufferizzata", QStringLiteral("1")).trimmed() == QLatin1String("1");
    s.inProva = l("/Custom/TrasmissioneInProva", QStringLiteral("0")).trimmed() == QLatin1String("1");
    s.programma = l("/Custom/Programma", QString());
    return s;
}

bool ImpostazioniCustom::scrivi(DatabaseAzienda &db) const
{
    QList<QPair<QString, QString>> v;
    if (tipoPorta == QLatin1String("0") || tipoPorta == QLatin1String("1"))
        v.append({QStringLiteral("/Custom/TipoPorta"), tipoPorta});
    v.append({QStringLiteral("/Custom/Com"), com});
    v.append({QStringLiteral("/Custom/IP"), ip});
    v.append({QStringLiteral("/Custom/Port"), port});
    // Flags are written as exactly the "1" and "0" that leggi tests for.
    v.append({QStringLiteral("/Custom/StampaBufferizzata"), bufferizzata ? QStringLiteral("1") : QStringLiteral("0")});
    v.append({QStringLiteral("/Custom/TrasmissioneInProva"), inProva ? QStringLiteral("1") : QStringLiteral("0")});
    v.append({QStringLiteral("/Custom/Programma"), programma});
    return ImpostazioniCassa::scrivi(db, v);
}
