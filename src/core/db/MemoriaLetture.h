#pragma once

#include <QHash>
#include <QString>

#include <any>

class DatabaseAzienda;

// While an object of this class lives, the reads that consult it keep their answers for its
// database: a batch that builds document after document reads the company's parameters, the
// causals and the VAT rates once instead of once per document or row. Only tables the batch
// never writes are kept, and only answers read without a failed statement. One thread, as the
// program; a second one on the same database hides the first until it goes.
class MemoriaLetture
{
public:
    explicit MemoriaLetture(const DatabaseAzienda &db);
    ~MemoriaLetture();
    MemoriaLetture(const MemoriaLetture &) = delete;
    MemoriaLetture &operator=(const MemoriaLetture &) = delete;

    // The memory open on the database, nullptr when none.
    static MemoriaLetture *di(const DatabaseAzienda &db);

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
    MemoriaLetture *m_precedente = nullptr;
    QHash<QString, std::any> m_valori;
};
