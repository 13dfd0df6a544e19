#pragma once

#include <optional>
#include <utility>

namespace qihe::campus {

/// The last view a screen showed while signed in. During sign-out the sign-in gate leaves the
/// screen in place for a moment after the campus controllers were reset; reading through the
/// memo keeps the last signed-in view on it instead of emptied data.
///
///     SignedInMemo<HomeView> m_view;   // one per screen's view model
///     const HomeView &view = m_view.read([&] { return computeView(); }, signedIn);
template <typename T> class SignedInMemo
{
public:
    /// Computes, remembers and returns a fresh value while signed in or while nothing is
    /// remembered yet; otherwise returns the remembered value without computing.
    template <typename Compute> const T &read(Compute &&compute, bool signedIn)
    {
        if (signedIn || !m_value)
            m_value.emplace(std::forward<Compute>(compute)());
        return *m_value;
    }

    /// The remembered value, absent before the first read.
    const std::optional<T> &remembered() const noexcept { return m_value; }

private:
    std::optional<T> m_value;
};

} // namespace qihe::campus
