-- The plug-in's state through the host's own session files. OSTREL_STATE_MODE:
--   save    a new session, the instrument on program 5 ("OstrelSynth #6"), an
--           edited volume and MIDI channel 5, saved;
--   reopen  the saved session loaded and saved again, so that the file holds
--           the chunk the reopened plug-in answers;
--   names   the saved session loaded (its chunk replaced by the factory
--           bank); prints the 128 program names the host reads from the
--           plug-in, and saves again.
-- Every line starting with "state:" is read by run-ardour.sh.

local function env (name)
	local value = os.getenv (name)
	if not value or value == "" then
		print ("state: FAIL missing environment variable " .. name)
		quit ()
	end
	return value
end

local mode = env ("OSTREL_STATE_MODE")
local session_dir = env ("OSTREL_STATE_DIR")
local plugin_name = env ("OSTREL_PLUGIN_NAME")
local unique_id = env ("OSTREL_UNIQUE_ID")
-- LXVST (the default) or LV2. The preset chosen, the edited volume and the
-- channel are given in the parameters' own units: host values for a VST,
-- the ports' units for LV2.
local plugin_type = ARDOUR.PluginType[os.getenv ("OSTREL_PLUGIN_TYPE") or "LXVST"]
local preset_label = os.getenv ("OSTREL_PRESET_LABEL") or "OstrelSynth #6"
local volume_value = tonumber (os.getenv ("OSTREL_VOLUME_VALUE") or "0.3")
local channel_value = tonumber (os.getenv ("OSTREL_CHANNEL_VALUE") or tostring (4 / 15))

local function fail (reason)
	print ("state: FAIL " .. reason)
	close_session ()
	quit ()
end

AudioEngine:set_backend ("None (Dummy)", "", "")
local instrument
if mode == "save" then
	if not create_session (session_dir, "state", 48000) then
		print ("state: FAIL cannot create the session")
		quit ()
	end
	local info = ARDOUR.LuaAPI.new_plugin_info (plugin_name, plugin_type)
	if info:isnil () then fail ("the host does not list '" .. plugin_name .. "'") end
	local tracks = Session:new_midi_track (
		ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1), ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
		true, info, nil, nil, 1, "Synth", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal,
		false, false)
	instrument = tracks:front ():the_instrument ()
	local plugin = instrument:to_insert ():plugin (0)
	local preset = plugin:preset_by_label (preset_label)
	if not preset or not plugin:load_preset (preset) then fail ("the host cannot load the preset " .. preset_label) end
	ARDOUR.LuaAPI.set_processor_param (instrument, 1, volume_value)
	ARDOUR.LuaAPI.set_processor_param (instrument, 0, channel_value)
	-- An LV2 plug-in sees its ports in its next cycle: let a few run before
	-- the save, as they do before a user saves a session.
	ARDOUR.LuaAPI.usleep (300000)
else
	if not load_session (session_dir, "state") then
		print ("state: FAIL cannot load the saved session")
		quit ()
	end
	for route in Session:get_routes ():iter () do
		local candidate = route:the_instrument ()
		if not candidate:isnil () then instrument = candidate end
	end
	if not instrument then fail ("the reopened session has no instrument") end
end

local plugin = instrument:to_insert ():plugin (0)
if mode == "names" then
	for n = 0, 127 do
		local preset = plugin:preset_by_uri (string.format ("VST:%s:%04d", unique_id, n))
		print ("state: name " .. n .. " " .. (preset and preset.label or "(none)"))
	end
end
print ("state: volume " .. ARDOUR.LuaAPI.get_processor_param (instrument, 1, true))
Session:save_state ("", false, false, false, false, false)
print ("state: saved")
-- Lua's references to the track must go before the session: collected after
-- it, at the end of the script, they free the track's memory twice.
instrument, plugin = nil, nil
collectgarbage ()
close_session ()
