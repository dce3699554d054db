#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

// What the program sees of its network module (corvella_rete.so, opened at the first network
// call: a start that never downloads or sends mail does not load QtNetwork). Both sides are built
// together from this header; the module needs nothing of core but these inline declarations.
namespace Rete {

// Told to the module's entry: a module left from another build answers nothing.
inline constexpr int VersioneModulo = 1;

enum class StatoPresa { Scollegata, InCorso, Collegata };

// What a connection tells its owner, as it happens (from the owner's thread).
class AscoltoPresa
{
public:
    virtual ~AscoltoPresa() = default;
    virtual void collegata() = 0;
    virtual void cifrata() = 0;
    virtual void chiusa() = 0;
    virtual void errore(const QString &testo) = 0;
    virtual void certificatoRifiutato(const QStringList &errori) = 0;
    virtual void datiArrivati() = 0;
    virtual void scritti(qint64 byte) = 0;
    virtual void scrittiCifrati(qint64 byte) = 0;
};

// A TCP connection, plain or TLS; TLS verifies the server's certificate and name.
class Presa
{
public:
    virtual ~Presa() = default;
    virtual void collega(const QString &host, quint16 porta, bool cifrata) = 0;
    virtual void avviaCifratura() = 0;
    virtual void interrompi() = 0;
    virtual StatoPresa stato() const = 0;
    virtual qint64 disponibili() const = 0;
    virtual qint64 leggi(char *dati, qint64 massimo) = 0;
    virtual qint64 scrivi(const char *dati, qint64 lunghezza) = 0;
    virtual qint64 daScrivere() const = 0;
};

class AscoltoScaricamento
{
public:
    virtual ~AscoltoScaricamento() = default;
    virtual void datiArrivati() = 0;
    virtual void finito() = 0;
};

// One GET under way (redirects only to an address as safe as the first).
class Scaricamento
{
public:
    virtual ~Scaricamento() = default;
    virtual QByteArray leggiTutto() = 0;
    virtual bool riuscito() const = 0;
    virtual void interrompi() = 0;
};

class Modulo
{
public:
    virtual std::unique_ptr<Presa> presa(AscoltoPresa &ascolto) const = 0;
    virtual std::unique_ptr<Scaricamento> scarica(const QUrl &indirizzo, AscoltoScaricamento &ascolto) const = 0;
    // The whole download of an HTTPS address into the file, waiting for it (see ScaricaFileDaURL).
    virtual bool scaricaFile(const QUrl &indirizzo, const QString &fileLocale, QString *motivo, int attesaMs) const = 0;

protected:
    ~Modulo() = default;
};

// The module's one entry: its functions, or nullptr for another version of this header.
using Ingresso = const Modulo *(*) (int versione);
inline constexpr char NomeIngresso[] = "corvella_rete_modulo";
inline constexpr char FileModulo[] = "corvella_rete.so";

} // namespace Rete
