# Prices and currency deltas convert to and from their wire forms.
target_link_libraries(state_rules PUBLIC protocol)
