#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The directory of Italian banks (ABI) and their branches (CAB): a SQLite file of its own,
// apart from the company database, with the tables "banche" and "sportelli". Only read.
class ArchivioBancheIT
{
public:
    ArchivioBancheIT();
    ~ArchivioBancheIT();
    ArchivioBancheIT(const ArchivioBancheIT &) = delete;
    ArchivioBancheIT &operator=(const ArchivioBancheIT &) = delete;

    // False when the file is missing or is no directory.
    bool apri(const QString &percorso);

    struct Banca
    {
        QString abi, descrizione, cd;
    };
    struct Sportello
    {
        QString cab, cd, agenzia, citta, indirizzo, cap, provincia;
    };
    enum class Esito { Ok, Vuoto, Errore };

    // The banks in name order (perDescrizione) or in ABI order. The code prefix keeps the banks
    // whose ABI begins with it; the name prefix starts the walk at the first name from it and
    // stops it at the first name that does not begin with it. With a town only banks with a
    // branch there are kept.
    Esito banche(const QString &prefissoCodice,
                 const QString &prefissoNome,
                 bool perDescrizione,
                 const QString &citta,
                 QList<Banca> &out);
    // The branches of a bank, by town (perCitta) or by CAB; with a town and perCitta, only
    // that town's.
    Esito sportelli(const QString &abi, bool perCitta, const QString &citta, QList<Sportello> &out);
    bool haSportelloIn(const QString &abi, const QString &citta);
    bool esisteCitta(const QString &citta);
    // The towns from the first that begins with the prefix, each once, in order, while they
    // begin with it.
    Esito citta(const QString &prefisso, QStringList &out);

    // The line handed back for a chosen branch.
    static QString stringaFinale(const Banca &b, const Sportello &s);

private:
    QString m_connessione;
};
