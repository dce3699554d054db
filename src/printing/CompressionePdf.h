#pragma once

// While an object of this class lives on a thread, the zlib streams that thread opens at the
// default level (the PDF writer's page streams among them) deflate at the fastest level: on a
// print of many pages the default level spends more time than it saves in file size.
class CompressioneRapida
{
public:
    CompressioneRapida();
    ~CompressioneRapida();
    CompressioneRapida(const CompressioneRapida &) = delete;
    CompressioneRapida &operator=(const CompressioneRapida &) = delete;

private:
    int m_precedente;
};

// While a PDF is written: Qt's PDF writer takes two buffers of several megabytes for every
// page stream it deflates. With the allocator's own thresholds they are given back to the system at every page
// and faulted in again at the next one (more than half of the writing's time); kept in the heap
// meanwhile, every page reuses them.
class MemoriaScritturaPdf
{
public:
    MemoriaScritturaPdf();
    ~MemoriaScritturaPdf();
    MemoriaScritturaPdf(const MemoriaScritturaPdf &) = delete;
    MemoriaScritturaPdf &operator=(const MemoriaScritturaPdf &) = delete;
};
