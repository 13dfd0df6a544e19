#pragma once

// Runs one reader over a fuzz input: `WholeOrRefused<Refusals...>::run(read)` lets the reader
// return or throw one of the failures it is allowed; any other exception escapes, and libFuzzer
// reports it as a crash.
template<typename... Refusals>
struct WholeOrRefused;

template<>
struct WholeOrRefused<>
{
    template<typename Read>
    static void run(const Read &read)
    {
        read();
    }
};

template<typename First, typename... Rest>
struct WholeOrRefused<First, Rest...>
{
    template<typename Read>
    static void run(const Read &read)
    {
        try {
            WholeOrRefused<Rest...>::run(read);
        } catch (const First &) {
        }
    }
};
