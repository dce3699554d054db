#pragma once

#include "core/db/ControlloIstruzioni.h"

#include <QHash>
#include <QString>

#include <any>
#include <type_traits>

class DatabaseAzienda;

// While an object of this class lives, the reads that consult it keep their answers for its
// database: a batch that builds document after document reads the company's parameters, the
// causals and the VAT rates once instead of once per document or row. Only tables the batch
// never writes are kept, and only answers read without a failed statement. One thread, as the
// program; a second one on the same database hides the first until it goes.
class MemoriaLetture
{
public:
    // What it keeps: every read that consults it, or only the print layouts' (a print run that
    // also posts and numbers keeps nothing else).
    enum class Ambito { Tutte, Stampe };

    explicit MemoriaLetture(const DatabaseAzienda &db, Ambito ambito = Ambito::Tutte);
    ~MemoriaLetture();
    MemoriaLetture(const MemoriaLetture &) = delete;
    MemoriaLetture &operator=(const MemoriaLetture &) = delete;

    // The memory open on the database that keeps reads of the kind, nullptr when none.
    static MemoriaLetture *di(const DatabaseAzienda &db, Ambito ambito = Ambito::Tutte);

    // What `leggi` answers, read once while a memory of the kind is open on the database and
    // kept under `chiave` only when none of its statements failed; read every time otherwise.
    template<class Lettura>
    static auto unaVolta(const DatabaseAzienda &db, Ambito ambito, const QString &chiave, Lettura &&leggi)
        -> std::decay_t<std::invoke_result_t<Lettura>>
    {
        using T = std::decay_t<std::invoke_result_t<Lettura>>;
        MemoriaLetture *memoria = di(db, ambito);
        if (!memoria)
            return leggi();
        if (const T *v = memoria->trova<T>(chiave))
            return *v;
        const quint64 fallite = IstruzioniFallite();
        T v = leggi();
        if (IstruzioniFallite() == fallite)
            memoria->conserva(chiave, v);
        return v;
    }

    template<class T>
    const T *trova(const QString &chiave) const
    {
        const auto it = m_valori.constFind(chiave);
        return it == m_valori.constEnd() ? nullptr : std::any_cast<T>(&*it);
    }
    template<class T>
    void conserva(const QString &chiave, T valore)
    {
        m_valori.insert(chiave, std::any(std::move(valore)));
    }

private:
    const DatabaseAzienda &m_db;
    Ambito m_ambito;
    MemoriaLetture *m_precedente = nullptr;
    QHash<QString, std::any> m_valori;
};
